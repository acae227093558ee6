#pragma once
// VideoAdCard: the view the local rewarded video plays in, an animated card for the game
// itself: two letter balls roll together and merge into the next letter, over and over.
// While the video runs, the corner counts down and a "skip" link closes it early (no
// reward); at the end the close button and the "reward earned" line appear instead. The
// back key closes it too. Animation runs on real time, so a paused game still plays it.
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/services/AdCreative.h"

namespace velto {

namespace ui {
class Label;
class RectTransform;
}  // namespace ui

class VideoAdCard final : public AdCreative {
 public:
  static constexpr float kLoopSeconds = 2.4f;

  Ref<ui::Label> countdown;
  Ref<GameObject> countdownBadge;
  Ref<GameObject> closeButton;
  Ref<GameObject> skipButton;
  Ref<GameObject> earned;
  Ref<ui::RectTransform> leftBall;
  Ref<ui::RectTransform> rightBall;
  Ref<ui::RectTransform> mergedBall;

  void ShowCountdown(int secondsLeft) override;
  void ShowCloseButton() override;
  void Update() override;

 private:
  void Animate(float phase);
  float clock_ = 0.0f;
};

}  // namespace velto
