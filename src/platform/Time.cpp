/*
 * Turns real seconds into scaled frame time and a store for fixed steps. BeginFrame fills the
 * store once a frame; ConsumeFixedStep then drains it, called until it returns false.
 */
#include "platform/Time.h"

#include <algorithm>

namespace velto {

double WallClock::NextFrameDelta() {
  const auto now = std::chrono::steady_clock::now();
  if (!started_) {
    started_ = true;
    last_ = now;
    return 1.0 / 60.0;
  }
  const double dt = std::chrono::duration<double>(now - last_).count();
  last_ = now;
  return dt;
}

void Time::BeginFrame(double realDelta) {
  unscaledDeltaTime_ = static_cast<float>(realDelta);
  // A one-second stall adds 0.333 s at scale 1, so at most 16 or 17 steps follow.
  const double clamped = std::min(realDelta, static_cast<double>(kMaximumDeltaTime));
  deltaTime_ = static_cast<float>(clamped * timeScale_);
  time_ += deltaTime_;
  realtime_ += realDelta;
  accumulator_ += deltaTime_;
  ++frameCount_;
}

bool Time::ConsumeFixedStep() {
  // A small tolerance keeps 0.02 s frames from drifting into skipped steps.
  if (accumulator_ + 1e-9 < kFixedDeltaTime) return false;
  // The remainder carries over to the next frame.
  accumulator_ -= kFixedDeltaTime;
  return true;
}

}  // namespace velto
