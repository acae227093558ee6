/*
 * Animates values by reading a start through a getter and then writing through a setter frame by
 * frame. The DO shortcuts wrap a transform or camera in such accessors and pass its address as key
 * along with its life flag; the manager stores the tween and returns a handle for further
 * settings. Update advances the list, taking a tween from its delay through Begin to repeated
 * Apply and at last Finish. Finished and killed tweens merely turn inactive; Update alone removes
 * them, so indices stay valid while callbacks run.
 */
#include "platform/Tween.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Render.h"
#include "platform/Scene.h"
#include "platform/Time.h"

namespace velto {

namespace {

constexpr float kPi = glm::pi<float>();
constexpr float kBackOvershoot = 1.70158f;
constexpr float kInOutBackOvershoot = kBackOvershoot * 1.525f;

float InSine(float t) { return 1.0f - std::cos(t * kPi / 2.0f); }
float InQuad(float t) { return t * t; }
float InCubic(float t) { return t * t * t; }
float BackIn(float t, float s) { return t * t * ((s + 1.0f) * t - s); }
float InBack(float t) { return BackIn(t, kBackOvershoot); }
float InBackForInOut(float t) { return BackIn(t, kInOutBackOvershoot); }

// Out and in-out forms mirror the in curve, so each family is written once.
float Out(float (*in)(float), float t) { return 1.0f - in(1.0f - t); }
// Each half runs the in curve at double speed and half height: with InQuad, 0.25 gives 0.125 and
// 0.75 gives 0.875.
float InOut(float (*in)(float), float t) { return t < 0.5f ? in(2.0f * t) / 2.0f : 1.0f - in(2.0f - 2.0f * t) / 2.0f; }

// At t = 1 a remainder of 2^-10 * 0.5 is left, giving about 1.0005; Evaluate returns its exact 1
// before calling this.
float OutElastic(float t) { return std::pow(2.0f, -10.0f * t) * std::sin((10.0f * t - 0.75f) * (2.0f * kPi / 3.0f)) + 1.0f; }

// Four parabolas of the same steepness, joined where they touch 1: n is d squared, so the first
// reaches 1 at t = 1/d. The next bottoms out at 0.75 at 1.5/d and is back at 1 at 2/d, as 7.5625 *
// (0.5/2.75)^2 = 0.25.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
  if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Written so that p = 0 gives exactly a and p = 1 exactly b.
Vec4 Mix(const Vec4& a, const Vec4& b, float p) { return a * (1.0f - p) + b * p; }

Quat SlerpShort(const Quat& a, const Quat& b, float p) {
  if (p == 0.0f) return a;
  if (p == 1.0f) return b;
  return glm::slerp(a, b, p);  // glm negates b when that is the shorter way
}

// `vibrato` swings over t in [0, 1], fading linearly to nothing; swings to the opposite
// side are scaled by the elasticity.
float PunchWave(float t, int vibrato, float elasticity) {
  // Overshooting eases can pass t outside [0, 1]; above 1 the fade factor would turn negative and
  // flip the swing.
  t = std::clamp(t, 0.0f, 1.0f);
  // With vibrato 1, t = 0.25 gives 1 * 0.75 = 0.75 and t = 0.75 gives -1 * 0.25 = -0.25, which an
  // elasticity of 0.5 cuts to -0.125.
  const float swing = std::sin(t * static_cast<float>(vibrato) * 2.0f * kPi) * (1.0f - t);
  return swing < 0.0f ? swing * elasticity : swing;
}

void RequireAccessors(bool present, const char* who) {
  if (!present) throw std::invalid_argument(fmt::format("TweenManager::{}: getter and setter are required", who));
}

}  // namespace

float Evaluate(Ease ease, float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return InSine(t);
    case Ease::OutSine: return Out(InSine, t);
    case Ease::InOutSine: return InOut(InSine, t);
    case Ease::InQuad: return InQuad(t);
    case Ease::OutQuad: return Out(InQuad, t);
    case Ease::InOutQuad: return InOut(InQuad, t);
    case Ease::InCubic: return InCubic(t);
    case Ease::OutCubic: return Out(InCubic, t);
    case Ease::InOutCubic: return InOut(InCubic, t);
    case Ease::InBack: return InBack(t);
    case Ease::OutBack: return Out(InBack, t);
    case Ease::InOutBack: return InOut(InBackForInOut, t);
    case Ease::OutElastic: return OutElastic(t);
    case Ease::OutBounce: return OutBounce(t);
  }
  return t;
}

// ---------------------------------------------------------------- Tween

void Tween::Kill(bool complete) {
  if (!IsActive()) return;
  if (!complete) {
    active_ = false;
    return;
  }
  // A tween still waiting out its delay has no start or target yet, so both are set before the
  // jump to the end.
  if (!begun_) Begin();
  Finish();
}

void Tween::Advance(float dt) {
  if (!begun_) {
    delayElapsed_ += dt;
    // With a delay of 0.5 and 0.48 already waited, a step of 0.05 leaves 0.03 for the animation.
    if (delayElapsed_ < delay_) return;
    dt = delayElapsed_ - delay_;  // the time past the delay already counts
    Begin();
  }
  // Comes before the loop below, where a zero duration with endless loops would subtract nothing
  // and never exit.
  if (duration_ <= 0.0f) {
    Finish();
    return;
  }
  elapsed_ += dt;
  // A long step may cross several loops: duration 1 and elapsed 2.3 counts two and keeps 0.3. The
  // remainder carries over so that loops do not drift against the clock.
  while (elapsed_ >= duration_) {
    ++completedLoops_;
    if (AllLoopsDone()) {
      Finish();
      return;
    }
    elapsed_ -= duration_;
  }
  const float t = elapsed_ / duration_;
  // Yoyo reverses time before easing, so the odd loops retrace the very same curve backwards.
  Apply(Evaluate(ease_, PlaysBackward(completedLoops_) ? 1.0f - t : t));
}

void Tween::Begin() {
  begun_ = true;
  if (kind_ == Kind::Rotation) {
    BeginRotation();
    return;
  }
  start_ = get_();
  target_ = relative_ ? start_ + end_ : end_;
}

void Tween::BeginRotation() {
  startRot_ = getRotation_();
  const Vec3 startEuler = QuatToEuler(startRot_);
  // Relative adds euler angles: from y = 30 by 360 the target is 390. In Fast mode that is the
  // same orientation and nothing visibly turns, while FastBeyond360 counts through the full
  // circle.
  const Vec3 endEuler = relative_ ? startEuler + Vec3(end_) : Vec3(end_);
  start_ = Vec4(startEuler, 0.0f);
  target_ = Vec4(endEuler, 0.0f);
  endRot_ = EulerToQuat(endEuler);
}

void Tween::Apply(float eased) {
  switch (kind_) {
    case Kind::Value:
      set_(Mix(start_, target_, eased));
      break;
    case Kind::Punch:
      // PunchWave is 0 at both 0 and 1, so either result of FinalProgress puts start_ back.
      set_(start_ + end_ * PunchWave(eased, vibrato_, elasticity_));
      break;
    case Kind::Rotation:
      setRotation_(rotateMode_ == RotateMode::Fast ? SlerpShort(startRot_, endRot_, eased)
                                                   : EulerToQuat(Vec3(Mix(start_, target_, eased))));
      break;
  }
}

// Tells where the last loop ends: two yoyo loops finish with index 1, which plays backward, so the
// value returns to its start. Zero loops count as one.
float Tween::FinalProgress() const {
  if (loops_ < 0) return 1.0f;
  return PlaysBackward(std::max(loops_, 1) - 1) ? 0.0f : 1.0f;
}

void Tween::Finish() {
  // Cleared ahead of the setter and the action, so a Kill from either finds the tween inactive and
  // cannot finish it twice.
  active_ = false;
  Apply(FinalProgress());
  if (!onComplete_) return;
  // Moved out first: the action may start or kill tweens, this one included.
  const auto action = std::move(onComplete_);
  onComplete_ = nullptr;
  action();
}

// ---------------------------------------------------------------- TweenManager

TweenHandle TweenManager::Add(Tween::Kind kind, float duration, const void* target, std::shared_ptr<bool> life) {
  if (duration < 0.0f) {
    log::Warning(fmt::format("Tween asked for a negative duration ({} s); it jumps to its end instead", duration));
    duration = 0.0f;
  }
  auto tween = std::make_shared<Tween>();
  tween->kind_ = kind;
  tween->duration_ = duration;
  tween->key_ = target;
  tween->life_ = std::move(life);
  // Nothing has been read or written yet, so the caller can still chain settings on the returned
  // handle.
  tweens_.push_back(tween);
  return tween;
}

TweenHandle TweenManager::To(Tween::Getter get, Tween::Setter set, const Vec4& end, float duration,
                             const void* target, std::shared_ptr<bool> life) {
  // Checked before Add, so a rejected call leaves no half-filled tween in the list.
  RequireAccessors(get && set, "To");
  TweenHandle tween = Add(Tween::Kind::Value, duration, target, std::move(life));
  tween->get_ = std::move(get);
  tween->set_ = std::move(set);
  tween->end_ = end;
  return tween;
}

TweenHandle TweenManager::ToRotation(std::function<Quat()> get, std::function<void(const Quat&)> set,
                                     const Vec3& endEuler, float duration, RotateMode mode, const void* target,
                                     std::shared_ptr<bool> life) {
  RequireAccessors(get && set, "ToRotation");
  TweenHandle tween = Add(Tween::Kind::Rotation, duration, target, std::move(life));
  tween->getRotation_ = std::move(get);
  tween->setRotation_ = std::move(set);
  tween->end_ = Vec4(endEuler, 0.0f);
  tween->rotateMode_ = mode;
  return tween;
}

TweenHandle TweenManager::Punch(Tween::Getter get, Tween::Setter set, const Vec4& punch, float duration,
                                int vibrato, float elasticity, const void* target, std::shared_ptr<bool> life) {
  RequireAccessors(get && set, "Punch");
  TweenHandle tween = Add(Tween::Kind::Punch, duration, target, std::move(life));
  tween->get_ = std::move(get);
  tween->set_ = std::move(set);
  tween->end_ = punch;
  // At least one swing, since 0 would make the sine zero throughout.
  tween->vibrato_ = std::max(vibrato, 1);
  tween->elasticity_ = std::clamp(elasticity, 0.0f, 1.0f);
  return tween;
}

int TweenManager::Kill(const void* target, bool complete) {
  // Indexed over the tweens that exist now: completion actions may append new ones.
  int stopped = 0;
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // A copy of the handle, as push_back from a completion action may move the vector's storage
    // and a reference would dangle.
    const TweenHandle tween = tweens_[i];
    if (tween->key_ != target || !tween->IsActive()) continue;
    tween->Kill(complete);
    ++stopped;
  }
  return stopped;
}

int TweenManager::ActiveCount() const {
  return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](const TweenHandle& t) { return t->IsActive(); }));
}

void TweenManager::Update() {
  const float scaled = time_.deltaTime();
  const float real = time_.unscaledDeltaTime();
  // Tweens appended by completion actions wait for the next frame; killed ones are
  // skipped here and dropped below.
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const TweenHandle tween = tweens_[i];
    // Asked right before each step, because an earlier tween's action may have killed this one or
    // destroyed its target.
    if (tween->IsActive()) tween->Advance(tween->ignoreTimeScale_ ? real : scaled);
  }
  std::erase_if(tweens_, [](const TweenHandle& t) { return !t->IsActive(); });
}

// ---------------------------------------------------------------- shortcuts

namespace {

using Vec3Getter = Vec3 (Transform::*)() const;
using Vec3Setter = void (Transform::*)(const Vec3&);
using QuatGetter = Quat (Transform::*)() const;
using QuatSetter = void (Transform::*)(const Quat&);

TweenManager& TweensOf(const Transform& t) { return t.gameObject().scene().tweens(); }
const std::shared_ptr<bool>& LifeOf(const Transform& t) { return t.gameObject().Life(); }

// The closure keeps a plain reference to the transform. That works because the life flag is
// checked before a tween is advanced or completed, so a destroyed object's tween is skipped.
Tween::Getter Read(Transform& t, Vec3Getter get) {
  return [&t, get] { return Vec4((t.*get)(), 0.0f); };
}
Tween::Setter Write(Transform& t, Vec3Setter set) {
  return [&t, set](const Vec4& v) { (t.*set)(Vec3(v)); };
}

TweenHandle TweenVec3(Transform& t, Vec3Getter get, Vec3Setter set, const Vec3& to, float duration) {
  return TweensOf(t).To(Read(t, get), Write(t, set), Vec4(to, 0.0f), duration, &t, LifeOf(t));
}

TweenHandle PunchVec3(Transform& t, Vec3Getter get, Vec3Setter set, const Vec3& punch, float duration, int vibrato,
                      float elasticity) {
  return TweensOf(t).Punch(Read(t, get), Write(t, set), Vec4(punch, 0.0f), duration, vibrato, elasticity, &t,
                           LifeOf(t));
}

TweenHandle Rotate(Transform& t, QuatGetter get, QuatSetter set, const Vec3& euler, float duration, RotateMode mode) {
  return TweensOf(t).ToRotation([&t, get] { return (t.*get)(); }, [&t, set](const Quat& q) { (t.*set)(q); }, euler,
                                duration, mode, &t, LifeOf(t));
}

}  // namespace

// The goal is fixed in world space: SetPosition converts each step through the parent's current
// matrix, so a parent moving meanwhile does not shift the end.
TweenHandle DOMove(Transform& t, const Vec3& to, float duration) {
  return TweenVec3(t, &Transform::position, &Transform::SetPosition, to, duration);
}

TweenHandle DOLocalMove(Transform& t, const Vec3& to, float duration) {
  return TweenVec3(t, &Transform::localPosition, &Transform::SetLocalPosition, to, duration);
}

TweenHandle DOLocalMoveX(Transform& t, float to, float duration) {
  // Only x is animated; y and z are read at every step so other code may move them.
  auto get = [&t] { return Vec4(t.localPosition().x, 0.0f, 0.0f, 0.0f); };
  auto set = [&t](const Vec4& v) {
    Vec3 p = t.localPosition();
    p.x = v.x;
    t.SetLocalPosition(p);
  };
  return TweensOf(t).To(get, set, Vec4(to, 0.0f, 0.0f, 0.0f), duration, &t, LifeOf(t));
}

TweenHandle DORotate(Transform& t, const Vec3& euler, float duration, RotateMode mode) {
  return Rotate(t, &Transform::rotation, &Transform::SetRotation, euler, duration, mode);
}

TweenHandle DOLocalRotate(Transform& t, const Vec3& euler, float duration, RotateMode mode) {
  return Rotate(t, &Transform::localRotation, &Transform::SetLocalRotation, euler, duration, mode);
}

TweenHandle DOScale(Transform& t, const Vec3& to, float duration) {
  return TweenVec3(t, &Transform::localScale, &Transform::SetLocalScale, to, duration);
}

TweenHandle DOScale(Transform& t, float to, float duration) { return DOScale(t, Vec3(to), duration); }

// The rest scale is read when the punch begins. Calling DOKill with complete = true first puts an
// older punch back on its own rest scale, so the new one does not start from mid-swing.
TweenHandle DOPunchScale(Transform& t, const Vec3& punch, float duration, int vibrato, float elasticity) {
  return PunchVec3(t, &Transform::localScale, &Transform::SetLocalScale, punch, duration, vibrato, elasticity);
}

TweenHandle DOPunchPosition(Transform& t, const Vec3& punch, float duration, int vibrato, float elasticity) {
  return PunchVec3(t, &Transform::localPosition, &Transform::SetLocalPosition, punch, duration, vibrato, elasticity);
}

TweenHandle DOFieldOfView(Camera& camera, float to, float duration) {
  auto get = [&camera] { return Vec4(camera.fieldOfView, 0.0f, 0.0f, 0.0f); };
  auto set = [&camera](const Vec4& v) { camera.fieldOfView = v.x; };
  return camera.scene().tweens().To(get, set, Vec4(to, 0.0f, 0.0f, 0.0f), duration, &camera, camera.Life());
}

// Matches by address, so this stops moves, turns, scales and punches of the transform alike, but
// not a field-of-view tween, whose key is the camera.
int DOKill(const Transform& t, bool complete) { return TweensOf(t).Kill(&t, complete); }

int DOKill(const Camera& camera, bool complete) { return camera.scene().tweens().Kill(&camera, complete); }

}  // namespace velto
