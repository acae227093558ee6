#pragma once
// Animator: named states, each a timeline of property keys on the object or its
// children and of events (actions at a moment), plus float parameters that states and
// game code read.
// Rules: enabling the component (re)starts its default state from time 0; Play switches
// state at once; keys are sampled linearly, a looping state wraps, a non-looping one
// holds its last key. Tracks address children by a path of child names ("Lid/Hinge").
// An event runs once each time the state's clock passes its moment (every loop of a
// looping state); an event that switches the state or disables the animator ends the
// frame's events.
// A state with a speed parameter plays at that float parameter times its speed scale.
// UI properties: AnchoredPosition and SizeDelta (x, y) of the target's RectTransform,
// Alpha (x) of its CanvasGroup or else of its graphic's colour, FillAmount (x) of its
// Image; a target without that component is skipped. With unscaledTime the animator
// runs on real time (screens that animate while the game is paused).
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace velto {

class Animator final : public Component {
 public:
  enum class Property { LocalPosition, LocalEulerAngles, LocalScale, AnchoredPosition, SizeDelta, Alpha, FillAmount };
  struct Key {
    float time;
    Vec3 value;
  };
  struct Track {
    std::string path;  // empty: the animator's own object
    Property property = Property::LocalPosition;
    std::vector<Key> keys;
  };
  struct Event {
    float time;
    std::function<void()> action;
  };
  struct State {
    std::string name;
    bool loop = false;
    std::vector<Track> tracks;
    std::vector<Event> events;
    std::string speedParameter;  // empty: normal speed
    float speedScale = 1.0f;
    float Length() const;
  };

  std::vector<State> states;
  std::string defaultState;
  bool unscaledTime = false;

  void Play(const std::string& stateName);
  const std::string& currentState() const { return current_; }
  float stateTime() const { return time_; }

  static int StringToHash(const std::string& name);
  void SetFloat(const std::string& name, float value) { SetFloat(StringToHash(name), value); }
  void SetFloat(int id, float value) { floats_[id] = value; }
  float GetFloat(const std::string& name) const { return GetFloat(StringToHash(name)); }
  float GetFloat(int id) const;

  void OnEnable() override;
  void Update() override;

 private:
  const State* Find(const std::string& name) const;
  void Apply(const State& state);
  void RunEvents(const State& state, float from, float to);
  std::string current_;
  float time_ = 0;
  std::unordered_map<int, float> floats_;
};

}  // namespace velto
