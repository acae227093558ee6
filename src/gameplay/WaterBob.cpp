#include "gameplay/WaterBob.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace velto {

void WaterBob::Start() {
  restPosition_ = transform().localPosition();
  restRotation_ = transform().localRotation();
}

void WaterBob::Update() {
  if (period <= 0.0f) return;
  const float angle =
      glm::two_pi<float>() * (static_cast<float>(scene().time().time()) / period + phase);
  transform().SetLocalPosition(restPosition_ + Vec3(0.0f, height * std::sin(angle), 0.0f));
  // The tilt lags the rise by a quarter turn, as a floater rides over a passing wave.
  const Vec3 tilt(rock * std::cos(angle), 0.0f, 0.6f * rock * std::sin(angle * 0.5f));
  transform().SetLocalRotation(restRotation_ * EulerToQuat(tilt));
}

}  // namespace velto
