#pragma once
// BonusStageCard: a card over the start of a bonus stage saying what it is: coins to
// collect on the way to the chest, kept even when the ball falls.
// Rules:
//  - Looks only: it takes no press (the steering and the pause button under it work as
//    ever) and never touches the run.
//  - Shown once per stage built, when play first starts on it (not again after a pause or
//    a revive), for kSeconds of real time, fading over its last kFadeSeconds.
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

namespace velto {

class LevelController;
namespace ui {
class CanvasGroup;
}  // namespace ui

class BonusStageCard final : public Component {
 public:
  static constexpr float kSeconds = 2.5f;
  static constexpr float kFadeSeconds = 0.5f;

  Ref<GameObject> card;
  Ref<ui::CanvasGroup> fade;

  // Play starts on the stage now built: the card shows if it is a bonus stage met for the
  // first time, and goes at once on any other.
  void PlayStarted();
  void Update() override;
  bool showing() const { return card && card->activeSelf(); }

 private:
  Ref<LevelController> shownOn_;
  float age_ = 0.0f;
};

}  // namespace velto
