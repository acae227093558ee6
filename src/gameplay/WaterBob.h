#pragma once
// WaterBob: an object floating on water rises and falls and rocks a little, around the
// place and rotation it had when it started. Scaled time drives it, so it rests while the
// game is paused.
#include "platform/Component.h"
#include "platform/Math.h"

namespace velto {

class WaterBob final : public Component {
 public:
  float height = 0.12f;   // from the rest height to a crest, world units
  float period = 2.4f;    // seconds per rise and fall
  float rock = 7.0f;      // largest tilt, degrees
  float phase = 0.0f;     // in periods, so neighbours do not move in step

  void Start() override;
  void Update() override;

 private:
  Vec3 restPosition_{0.0f};
  Quat restRotation_ = QuatIdentity();
};

}  // namespace velto
