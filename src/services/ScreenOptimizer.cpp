/*
 * Keeps a smoothed frame time and uses it once to pick a render scale. CheckFPS opens the phase,
 * Update sums estimates until t reaches the limit, and ChangeResolution then sets the scale and
 * the labels. Start must run before any scaling, because SetScaled multiplies the full size stored
 * there.
 */
#include "services/ScreenOptimizer.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/Application.h"

namespace velto {

namespace {

constexpr float kTargetFps = 30.0f;
constexpr float kLowestScale = 0.4f;
constexpr float kMeasuringSeconds = 3.0f;
constexpr float kSmoothing = 0.1f;

Renderer& ScreenRenderer() { return Application::Current().renderer(); }

// A whole number rounded up, as text; a frame time of 0 (time scale 0) gives "inf".
std::string WholeUp(float value) { return fmt::format("{:.0f}", std::ceil(value)); }

void Show(const Ref<ScreenText>& label, const std::string& text) {
  if (label) label->text = text;
}

std::string SizeText(const PixelSize& size) { return fmt::format("{}x{}", size.width, size.height); }

}  // namespace

void ScreenOptimizer::Start() {
  const PixelSize full = ScreenRenderer().renderResolution();
  scrWidth = full.width;
  scrHeight = full.height;
  Show(reso, "Resolution\n" + SizeText(full));
}

void ScreenOptimizer::Measure() {
  const float frame = scene().time().deltaTime();
  t += frame;
  // deltaTime starts at 0, so the estimate begins high and settles: steady frames of 0.02 s give
  // 0.002 and 500 fps first, then 0.0038 and about 263.
  deltaTime += (frame - deltaTime) * kSmoothing;
  fps = 1.0f / deltaTime;
  Show(fpsText, "FPS: " + WholeUp(fps));
}

void ScreenOptimizer::Update() {
  Measure();
  if (!checkFPS) return;
  Measure();
  if (!scrn) {
    ++fCount;
    aFps += fps;
  }
  if (t >= kMeasuringSeconds && !scrn) {
    checkFPS = false;
    scrn = true;
    ChangeResolution(fps);
  }
}

void ScreenOptimizer::CheckFPS() {
  if (!firstCheck) checkFPS = true;
  firstCheck = true;
}

void ScreenOptimizer::ChangeResolution(float estimate) {
  // fCount is at least 1 here, since Update counts an estimate before it makes this call. The
  // average goes only to the label; the scale uses the latest estimate.
  const float average = aFps / static_cast<float>(fCount);
  // An estimate of 23.4 rounds up to 24 and gives 0.8; 45 is capped at 1, and 9 would give 0.3 but
  // is raised to 0.4.
  SetScaled(std::max(std::min(std::ceil(estimate) / kTargetFps, 1.0f), kLowestScale));
  Show(avgFpsText, fmt::format("AVGFPS:\n{}", average));
  ShowResolutionAfter("");
}

void ScreenOptimizer::ChangeResolutionNormal() {
  SetScaled(1.0f);
  ShowResolutionAfter("\n100%");
}

void ScreenOptimizer::ChangeResolutionTo75() {
  SetScaled(0.75f);
  ShowResolutionAfter("\n75%");
}

void ScreenOptimizer::ChangeResolution50() {
  SetScaled(0.5f);
  ShowResolutionAfter("\n50%");
}

// Works from the stored full size and not the current one, so steps do not compound: 75 % followed
// by 50 % gives 50 %.
void ScreenOptimizer::SetScaled(float scale) const {
  ScreenRenderer().SetRenderResolution(static_cast<int>(std::ceil(scale * static_cast<float>(scrWidth))),
                                       static_cast<int>(std::ceil(scale * static_cast<float>(scrHeight))));
}

void ScreenOptimizer::ShowResolutionAfter(const std::string& suffix) const {
  Show(resoAfter, "ResoAfter\n" + SizeText(ScreenRenderer().renderResolution()) + suffix);
}

}  // namespace velto
