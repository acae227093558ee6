#pragma once
// UIGameplay: the HUD in play, the level caption and a bar filling with the ball's
// progress towards the finish (the game manager's value, 0 outside play). It hosts the
// pause panel: its pause button shows while the ball rolls towards the finish, stops the
// game and opens the panel, which hands play back through its own countdown.
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "ui/BonusStageCard.h"
#include "ui/UIPause.h"

namespace velto {

class UIGameplay final : public Component {
 public:
  Ref<ui::Label> level;
  Ref<ui::Image> fillProgress;
  Ref<ui::Button> pause;
  Ref<UIPause> pausePanel;
  Ref<BonusStageCard> bonusCard;

  void Start() override;
  void EnableUI();
  void Update() override;
  void OnDisable() override;
  void Pause();

 private:
  static bool CanPause();
};

}  // namespace velto
