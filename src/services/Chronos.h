#pragma once
// Chronos: runs an action after a delay on a hidden utility object, for callers that
// have no component of their own or whose component may be switched off in the meantime.
// Its waits cannot be cancelled and survive the caller's screen being hidden.
// Delayed is the game's one "wait, then act" routine: Chronos runs it on its hidden
// object, a component that owns the wait runs it itself (GameManager::Wait).
#include <functional>

#include "platform/Component.h"

namespace velto {

enum class WaitClock { Scaled, Realtime };

class Chronos final : public Component {
 public:
  // Waits `delay` seconds of `clock` (scaled time holds at time scale 0), then runs `act`.
  static TimedRoutine Delayed(std::function<void()> act, float delay, WaitClock clock);
  static void WaitOnSecond(std::function<void()> act, float delay);
  static void WaitOnRealtimeSecond(std::function<void()> act, float delay);

  static Chronos* instance();
  static bool chronosInit() { return State().chronosInit; }

  void Awake() override;

 private:
  struct Statics {
    std::uint64_t generation = 0;
    Ref<Chronos> instance;
    bool chronosInit = false;
  };
  static Statics& State();
  static void SetUp();
  static void StartWait(std::function<void()> act, float delay, WaitClock clock);
  static void NoteFirstWaitDone();
};

}  // namespace velto
