#pragma once
// RunFeedback: what the player sees at the run's sharp moments, on top of what the ball
// does itself. A spike shakes the camera, flashes the ball and throws the lost letter off,
// or, when it ends the run, knocks the ball to pieces; water pulls the ball under with
// rings spreading where it went; in its finish hole the ball's coins spring out while the
// hole's label counts up to what it pays, and a bonus stage's chest counts the run's coins.
// Rules:
//  - Looks only: it never moves the ball's own transform or any body, never draws from the
//    game's random stream (the shake has a generator of its own), and fits every effect
//    inside the waits the rules already keep before the next screen.
//  - The camera shakes through its draw offset, never its transform.
//  - What it hides or sinks of a ball comes back when the run is revived.
#include <random>
#include <vector>

#include "platform/Dispatcher.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Render.h"
#include "platform/Tween.h"

namespace velto {
struct SpikeHit;
struct BallFailed;
}  // namespace velto

namespace velto::content {

class RunFeedback final : public Component {
 public:
  static constexpr float kCountSeconds = 2.0f;  // the hole's label reaches its coins well before the win screen
  static constexpr float kSinkDepth = 1.2f;      // in ball diameters: fully under the surface

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  // How far the ball's looks are under its centre, in ball diameters.
  float SinkDepth() const { return sinkDepth_; }

 private:
  // A direct child of the ball as it was before an effect moved or hid it.
  struct Kept {
    Ref<Transform> child;
    Vec3 localPosition{0.0f};
    Vec3 localScale{1.0f};
  };

  void OnSpike(const SpikeHit& hit);
  void OnFailed(const BallFailed& failed);
  void OnFinished();
  void OnRevived();

  void Shake(float strength);
  void ThrowLetter(Transform& ball, int letter);
  void BreakBall(Transform& ball, int letter);
  void SinkBall(Transform& ball);
  void CountUp(int hole, int coins);
  void KeepLooks(Transform& ball);
  void RestoreLooks();

  std::vector<Connection> connections_;
  std::vector<Kept> kept_;
  Ref<Transform> sinking_;
  Ref<TextLabel> counted_;
  TweenHandle count_;
  float sinkDepth_ = 0.0f;
  std::minstd_rand shakeRandom_{0x5EED};
};

}  // namespace velto::content
