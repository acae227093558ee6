#pragma once
// Autopilot: steers the player's ball through a stage with the pointer alone, the way a
// player does. It reads only what the screen shows (the balls ahead with their letters,
// the spikes, the water and the coins) and drags toward the nearest ball of its own
// letter, else the nearest coin in reach, around the hazards; it never touches the
// game's state.
// Use: make one for the running game and call Update() once a frame, before
// Application::Frame(). It acts only while a run is on and lifts its finger otherwise,
// so the screens stay free for whatever taps the buttons.
// A sure pilot reacts at once and aims true. A human-like one (Skill) acts on what it saw
// `reactionSeconds` ago and aims off by a seeded random amount that drifts, so its win
// rate over many runs shows how hard a stage is.
#include <cstdint>
#include <deque>
#include <random>
#include <vector>

#include "platform/Application.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace velto {

class LevelController;
class MergeBall;
class PlayerMovement;

class Autopilot {
 public:
  struct Skill {
    float reactionSeconds = 0.0f;  // age of the picture a decision is made on
    float aimError = 0.0f;         // spread of where the finger aims, in track units
    std::uint32_t seed = 1;
  };

  // The view is laid out 540 pixels wide; the finger moves in those pixels.
  static constexpr float kViewWidth = 540.0f;
  static constexpr float kFingerY = 600.0f;

  explicit Autopilot(Application& app);
  Autopilot(Application& app, Skill skill);

  void Update();
  // Lifts the finger if it is down.
  void Release();
  bool fingerDown() const { return down_; }

 private:
  struct Hazard {
    float x, z, halfX, halfZ;
  };
  struct Decision {
    double time;
    float targetX;
  };

  PlayerMovement* RunningPlayer();
  void SeeStage(LevelController& level);
  bool LaneBlocked(float x, float z, float lookAhead, float radius) const;
  float TargetX(PlayerMovement& player) const;
  bool NearestCoin(const Vec3& ball, float radius, float& x) const;
  float DelayedTarget(float seen);
  void MoveFinger(float towardX, float ballX);

  Application& app_;
  Skill skill_;
  std::mt19937 random_;
  std::normal_distribution<float> aim_{0.0f, 1.0f};
  float aimOffset_ = 0.0f;
  double nextAimChange_ = 0.0;
  std::deque<Decision> decisions_;
  std::vector<Hazard> hazards_;
  std::vector<Ref<GameObject>> coins_;
  std::vector<Ref<MergeBall>> balls_;
  Ref<LevelController> hazardsOf_;
  bool down_ = false;
  float pointer_ = kViewWidth / 2;
};

}  // namespace velto
