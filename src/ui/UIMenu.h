#pragma once
// UIMenu: the main menu over the loaded stage. It shows the coins, the level, the stage
// strip, the prestige rank and the upgrade of the starting letter (A to Z, then MAX), and
// carries Play, the paid and the video-paid upgrade, and the buttons to the other screens.
// Rules:
//  - EnableUI refreshes everything from the stored profile; the MENU state calls it before
//    the menu shows, and every upgrade calls it again.
//  - A button that leads to a screen shows only while that screen exists, so a screen that
//    could not be built never becomes a dead end.
//  - Without a stage to play the menu says why instead of offering Play.
//  - While the menu is up the camera frames the waiting ball in the band the menu leaves
//    open for it (ballViewHeight); Play hands the camera back to its own pitch.
//  - The upgrade tutorial lifts the upgrade button above its overlay with a sub-canvas of
//    its own; the first paid upgrade ends it for good.
#include <array>
#include <vector>

#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "ui/AdsNotReadyNotice.h"

namespace velto {

class UIMenu final : public Component {
 public:
  Ref<Animator> anim;
  Ref<ui::Label> money;
  Ref<ui::Label> level;
  Ref<ui::Label> level1;
  Ref<ui::Label> upgradeCharacter;
  Ref<ui::Label> price;
  Ref<ui::Label> prestigeLvl;
  Ref<ui::Button> settings, play, shop, upgrade, prestige, daily, rvUpgrade;
  Ref<GameObject> tutorial;
  Ref<GameObject> notifShop;
  Ref<GameObject> notifDaily;
  Ref<GameObject> bonusDimmer;
  Ref<GameObject> bonusDimmer1;
  std::vector<Ref<ui::Image>> progressionBar;   // five-stage layout, levels 4 and up, then the bonus
  std::vector<Ref<ui::Image>> progressionBar1;  // first-stages layout, levels 1 to 3, then the bonus
  std::array<int, 2> progressionBarSpr{};       // stage ahead, stage reached
  std::vector<Ref<GameObject>> currentStageBar;   // 5 stages + bonus (entry 5)
  std::vector<Ref<GameObject>> currentStageBar1;  // 3 stages + bonus (entry 3)
  AdsNotReadyNotice notice;  // adsNotReady, checkConnection and the CheckConnection handle
  Ref<ui::Canvas> upgradeCanvas;
  Ref<ui::Label> stageProblem;  // why no stage could be built; Play waits while it shows
  // Where the ball at the start shows while the menu is up, as a share of the view's
  // height from its top: the open band the template leaves between its cards.
  float ballViewHeight = 0.4f;

  void Start() override;
  void EnableUI();
  int UpgradePrice() const;
  // Price of the next letter for `upgradeLevel` and `prestige` (the menu's formula).
  static int UpgradePrice(int upgradeLevel, int prestige);

  void Play();
  void Upgrade();
  void RVUpgrade();
  void Shop();
  void Setting();
  void Daily();
  void Prestige();
  TimedRoutine UpgradeTutorial();
  // The end of the menu's opening animation: its animator is switched off.
  void AnimationDone();
  // Shows the ads-not-ready notice for 3 s of scaled time.
  TimedRoutine _CheckConnection();

 private:
  void ShowStageProblem();
  void ShowUpgradeOffer();
  void ShowProgressStrip();
  void ShowDailyBadge();
  void ShowPrestigeButton(bool shown);
  void UpgradeDone();
  static void Shown(const Ref<ui::Button>& button, bool shown);
};

}  // namespace velto
