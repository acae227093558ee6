/*
 * Shows the playing ad as one looping pose plus a corner that changes from counting down to
 * closable. Each Update advances the clock by real frame time, wraps it at kLoopSeconds and hands
 * Animate the fraction from 0 up to 1. Animate works out the whole pose from that fraction alone,
 * so the clock is the only animation state.
 */
#include "content/VideoAdCard.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace velto {

namespace {
constexpr float kBallStartX = 330.0f;  // where the two balls start, either side of the centre
constexpr float kRollShare = 0.45f;    // part of the loop the balls spend rolling together

float SmoothStep(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}
}  // namespace

void VideoAdCard::ShowCountdown(int secondsLeft) {
  if (countdown) countdown->text = std::to_string(secondsLeft);
}

void VideoAdCard::ShowCloseButton() {
  if (countdownBadge) countdownBadge->SetActive(false);
  if (skipButton) skipButton->SetActive(false);
  if (closeButton) closeButton->SetActive(true);
  if (earned) earned->SetActive(true);
}

void VideoAdCard::Update() {
  auto& app = Application::Current();
  if (app.input().backPressed()) RequestClose();
  clock_ = std::fmod(clock_ + app.time().unscaledDeltaTime(), kLoopSeconds);
  Animate(clock_ / kLoopSeconds);
}

void VideoAdCard::Animate(float phase) {
  if (!leftBall || !rightBall || !mergedBall) return;
  const float roll = SmoothStep(phase / kRollShare);
  // Three sine waves per loop, folded positive, give hops of at most 40 that flatten as roll nears
  // 1. At phase 0.225 roll is 0.5, so each ball is 165 from the centre.
  const float bounce = std::abs(std::sin(phase * 6.0f * 3.14159265f)) * 40.0f * (1.0f - roll);
  const bool merged = phase >= kRollShare;
  leftBall->gameObject().SetActive(!merged);
  rightBall->gameObject().SetActive(!merged);
  mergedBall->gameObject().SetActive(merged);
  leftBall->SetAnchoredPosition({-kBallStartX * (1.0f - roll), bounce});
  rightBall->SetAnchoredPosition({kBallStartX * (1.0f - roll), bounce});
  // The merged ball pops up large and settles to its size.
  const float pop = merged ? (phase - kRollShare) / (1.0f - kRollShare) : 0.0f;
  // Starts at 1.35 when pop is 0; the exponential damps the wobble towards 1.
  const float scale = 1.0f + 0.35f * std::exp(-pop * 8.0f) * std::cos(pop * 18.0f);
  mergedBall->transform().SetLocalScale(Vec3(scale, scale, 1.0f));
}

}  // namespace velto
