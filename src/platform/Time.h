#pragma once
// Time: the scaled and real clocks of the game.
// Rules: the application begins each frame with the real time that passed; scaled frame
// time is that (at most 0.333 s) times the global time scale. Physics runs in fixed steps
// of 0.02 s from an accumulator of scaled time, so a time scale of 0 stops physics.
// Inside FixedUpdate, deltaTime reads the fixed step. The clock source is either the wall
// clock (the game) or a simulated one that advances exactly one frame per call.
#include <chrono>
#include <cstdint>
#include <memory>

namespace velto {

class Clock {
 public:
  virtual ~Clock() = default;
  // Real seconds since the previous call (the first call returns one frame).
  virtual double NextFrameDelta() = 0;
};

class WallClock final : public Clock {
 public:
  double NextFrameDelta() override;

 private:
  std::chrono::steady_clock::time_point last_{};
  bool started_ = false;
};

class SimulatedClock final : public Clock {
 public:
  explicit SimulatedClock(double frameSeconds = 1.0 / 60.0) : frame_(frameSeconds) {}
  double NextFrameDelta() override { return frame_; }
  void SetFrameSeconds(double s) { frame_ = s; }

 private:
  double frame_;
};

class Time {
 public:
  static constexpr float kFixedDeltaTime = 0.02f;
  static constexpr float kMaximumDeltaTime = 0.333f;

  float deltaTime() const { return inFixedStep_ ? kFixedDeltaTime : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  double time() const { return time_; }
  double realtimeSinceStartup() const { return realtime_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  float fixedDeltaTime() const { return kFixedDeltaTime; }
  std::uint64_t frameCount() const { return frameCount_; }
  std::uint64_t physicsStepCount() const { return physicsSteps_; }

  // Driven by the application's frame loop.
  void BeginFrame(double realDelta);
  // True while another fixed step is due this frame; consumes it.
  bool ConsumeFixedStep();
  void SetInFixedStep(bool inside) { inFixedStep_ = inside; }
  void CountPhysicsStep() { ++physicsSteps_; }

 private:
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  double time_ = 0;
  double realtime_ = 0;
  float timeScale_ = 1;
  double accumulator_ = 0;
  std::uint64_t frameCount_ = 0;
  std::uint64_t physicsSteps_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace velto
