#pragma once
// Tweens: values animated over time.
// Rules:
//  - Default ease is out-quad. Loops: -1 is infinite; Restart jumps back to the start,
//    Yoyo plays the odd loops backwards. The completion action runs once, after the last
//    loop (so never for infinite loops unless killed with complete = true).
//  - A tween reads its start value when its delay has passed (not when made); a relative
//    tween adds its end value to that start. A zero duration jumps to the end at once.
//  - Tweens run after the frame's routines, on scaled time unless told to ignore the time
//    scale (then on real time). Tweens made during the update start on the next frame.
//  - Rotation tweens take the short way (slerp) unless RotateMode::FastBeyond360 is asked,
//    which turns the euler angles numerically (0 to 360 is a full turn).
//  - A punch oscillates around the start value `vibrato` times with decreasing strength
//    (elasticity 0..1 scales the swings to the opposite side) and ends exactly on it.
//  - Every tween has a target key (the transform, camera or object it moves) and the
//    target's life flag: Kill(target) stops its tweens; Kill(..., true) first jumps to the
//    end and runs the completion action; a tween whose target is destroyed ends silently
//    (no setter call, no completion action).
#include <functional>
#include <memory>
#include <vector>

#include "platform/Math.h"

namespace velto {

class Time;
class Transform;
class Camera;

enum class Ease {
  Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic,
  InBack, OutBack, InOutBack, OutElastic, OutBounce,
};
enum class LoopType { Restart, Yoyo };
enum class RotateMode { Fast, FastBeyond360 };

// The eased progress for t in [0, 1]; exactly 0 and 1 at the ends (back and elastic
// eases overshoot in between).
float Evaluate(Ease ease, float t);

class Tween {
 public:
  using Getter = std::function<Vec4()>;
  using Setter = std::function<void(const Vec4&)>;
  enum class Kind { Value, Rotation, Punch };

  Tween& SetEase(Ease e) { ease_ = e; return *this; }
  Tween& SetDelay(float seconds) { delay_ = seconds; return *this; }
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart) { loops_ = loops; loopType_ = type; return *this; }
  Tween& SetRelative(bool relative = true) { relative_ = relative; return *this; }
  Tween& SetIgnoreTimeScale(bool ignore = true) { ignoreTimeScale_ = ignore; return *this; }
  Tween& OnComplete(std::function<void()> action) { onComplete_ = std::move(action); return *this; }

  // False once the tween has completed, was killed, or its target was destroyed.
  bool IsActive() const { return active_ && TargetAlive(); }
  // Stops the tween; with complete = true it first jumps to its end and runs its action.
  void Kill(bool complete = false);

 private:
  friend class TweenManager;
  void Advance(float dt);
  void Begin();
  void BeginRotation();
  void Apply(float eased);
  void Finish();
  bool AllLoopsDone() const { return loops_ >= 0 && completedLoops_ >= loops_; }
  bool PlaysBackward(int loop) const { return loopType_ == LoopType::Yoyo && loop % 2 == 1; }
  float FinalProgress() const;
  bool TargetAlive() const { return !life_ || *life_; }

  Kind kind_ = Kind::Value;
  Getter get_;
  Setter set_;
  std::function<Quat()> getRotation_;
  std::function<void(const Quat&)> setRotation_;
  // end_ as asked; target_ the absolute end (euler degrees for rotations, like start_).
  Vec4 start_{0.0f}, end_{0.0f}, target_{0.0f};
  Quat startRot_ = QuatIdentity(), endRot_ = QuatIdentity();
  RotateMode rotateMode_ = RotateMode::Fast;
  int vibrato_ = 10;
  float elasticity_ = 1.0f;
  float duration_ = 0;
  float delay_ = 0;
  float delayElapsed_ = 0;
  float elapsed_ = 0;
  int loops_ = 1;
  int completedLoops_ = 0;
  LoopType loopType_ = LoopType::Restart;
  Ease ease_ = Ease::OutQuad;
  bool relative_ = false;
  bool ignoreTimeScale_ = false;
  bool begun_ = false;
  bool active_ = true;
  const void* key_ = nullptr;
  std::shared_ptr<bool> life_;
  std::function<void()> onComplete_;
};

using TweenHandle = std::shared_ptr<Tween>;

class TweenManager {
 public:
  explicit TweenManager(const Time& time) : time_(time) {}

  // A generic tween of up to four floats between getter and setter.
  TweenHandle To(Tween::Getter get, Tween::Setter set, const Vec4& end, float duration, const void* target,
                 std::shared_ptr<bool> life);
  // Rotation between quaternions (euler end values in degrees).
  TweenHandle ToRotation(std::function<Quat()> get, std::function<void(const Quat&)> set, const Vec3& endEuler,
                         float duration, RotateMode mode, const void* target, std::shared_ptr<bool> life);
  // Oscillation around the current value; ends exactly on it.
  TweenHandle Punch(Tween::Getter get, Tween::Setter set, const Vec4& punch, float duration, int vibrato,
                    float elasticity, const void* target, std::shared_ptr<bool> life);

  // Stops every tween of the target; returns how many were stopped.
  int Kill(const void* target, bool complete = false);
  int ActiveCount() const;

  // Called once per frame after the routines.
  void Update();

 private:
  TweenHandle Add(Tween::Kind kind, float duration, const void* target, std::shared_ptr<bool> life);
  const Time& time_;
  std::vector<TweenHandle> tweens_;
};

// Shortcuts on scene objects; the target key is the transform (or the camera).
TweenHandle DOMove(Transform& t, const Vec3& to, float duration);
TweenHandle DOLocalMove(Transform& t, const Vec3& to, float duration);
TweenHandle DOLocalMoveX(Transform& t, float to, float duration);
TweenHandle DORotate(Transform& t, const Vec3& euler, float duration, RotateMode mode = RotateMode::Fast);
TweenHandle DOLocalRotate(Transform& t, const Vec3& euler, float duration, RotateMode mode = RotateMode::Fast);
TweenHandle DOScale(Transform& t, const Vec3& to, float duration);
TweenHandle DOScale(Transform& t, float to, float duration);
TweenHandle DOPunchScale(Transform& t, const Vec3& punch, float duration, int vibrato = 10, float elasticity = 1.0f);
TweenHandle DOPunchPosition(Transform& t, const Vec3& punch, float duration, int vibrato = 10, float elasticity = 1.0f);
TweenHandle DOFieldOfView(Camera& camera, float to, float duration);
int DOKill(const Transform& t, bool complete = false);
int DOKill(const Camera& camera, bool complete = false);

}  // namespace velto
