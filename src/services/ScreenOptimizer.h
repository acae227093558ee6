#pragma once
// ScreenOptimizer: measures the frame rate and, once CheckFPS has started its measuring
// phase, lowers the render resolution once in proportion to how far the rate falls below
// 30 frames per second (never below 40 %). Three fixed steps (100, 75, 50 %) are there for
// the scene setup to bind to controls; nothing in the game calls any of them.
// Rules: the measurement follows the scaled frame time, and `t` counts from the start of
// the component, so a CheckFPS after its first 3 s changes the resolution on the next
// frame. Only the 3D scene is scaled; screen text and the UI stay sharp. The four debug
// labels are optional and skipped when absent.
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Render.h"

namespace velto {

class ScreenOptimizer final : public Component {
 public:
  int scrWidth = 0, scrHeight = 0;  // the full resolution, taken at start
  bool checkFPS = false;            // the measuring phase is running
  bool firstCheck = false;          // CheckFPS has been called once already
  float deltaTime = 0.0f;           // smoothed frame time, seconds
  float t = 0.0f;                   // frame time since the start, seconds
  float fps = 0.0f;                 // 1 / deltaTime
  bool scrn = false;                // the automatic change has been made
  float aFps = 0.0f;                // sum of the estimates of the measuring phase
  int fCount = 0;                   // how many estimates aFps sums
  Ref<ScreenText> fpsText, avgFpsText, reso, resoAfter;

  void Start() override;
  void Update() override;

  // Starts the measuring phase, the first time only.
  void CheckFPS();
  void ChangeResolutionNormal();
  void ChangeResolutionTo75();
  void ChangeResolution50();

 private:
  void Measure();
  void ChangeResolution(float estimate);
  // Sets the render resolution to the full one scaled, each side rounded up.
  void SetScaled(float scale) const;
  void ShowResolutionAfter(const std::string& suffix) const;
};

}  // namespace velto
