#pragma once
// UIGetSkin: the skin progress screen after a won normal stage while one of the progress
// skins (6, 7, 8) is still missing. A bar fills one fifth per won level towards a target
// skin, shown as a dark silhouette; every fifth level it is full. A rewarded video
// unlocks the target at once, whatever the bar shows. The screen advances the level
// counter when its bar animation ends; the win screen leaves that to it.
// Rules:
//  - Progress follows the level just won (p = Level mod 5, or 5), nothing else is stored
//    but the target, RandomSkin. The target search runs 8, 7, 6 and wraps from 5 to 8,
//    skipping owned skins; a stored target above 8 is taken as 8, with a log line.
//  - The level moves on exactly once per showing: at the end of the bar animation, or
//    at once when the player leaves before it (a full bar waits 0.5 s more), so the next
//    stage is always built for the new level.
//  - One way out per showing: the first of Continue, drop-target or the video's reward
//    or failure leaves; later presses and stale notifications do nothing.
//  - The video button shows only while the shop, which grants the skin, exists.
#include <array>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "ui/AdsNotReadyNotice.h"

namespace velto {

namespace ui {
class Button;
class Image;
class Label;
}  // namespace ui

class UIGetSkin final : public Component {
 public:
  static constexpr int kFirstProgressSkin = 6;
  static constexpr int kLastProgressSkin = 8;
  static constexpr int kLevelsPerSkin = 5;
  static constexpr float kStartWait = 0.5f;
  static constexpr float kFillSeconds = 1.0f;
  static constexpr int kCountSteps = 10;
  static constexpr float kCountStepWait = 0.1f;
  static constexpr float kFlashSeconds = 0.33f;
  static constexpr float kFullBarWait = 0.5f;

  Ref<ui::Label> percent;
  Ref<ui::Image> fill;
  Ref<ui::Image> background;
  std::array<int, 2> backgroundSpr{-1, -1};  // [0] normal, [1] full bar
  Ref<ui::Button> getSkin;
  std::array<Ref<ui::Button>, 2> cont;  // [0] continue, keep the target; [1] continue, drop it
  Ref<GameObject> fullBar;
  Ref<GameObject> tadaa;
  Ref<GameObject> transition;  // the screen's own flash
  std::array<Ref<ui::Image>, 2> skinImg;  // [0] silhouette, [1] full picture
  std::vector<int> skinImgSilhouette;     // sprites by skin index
  std::vector<int> skinImgSpr;
  AdsNotReadyNotice notice;  // adsNotReady, checkConnection and the CheckConnection handle

  // The fifths the bar shows after the animation for the level just won: 1..5.
  static int Progress(int level);
  // True when every progress skin is owned.
  static bool OwnsEveryProgressSkin(const std::vector<bool>& skinBought);

  void Start() override;
  void EnableUI();
  TimedRoutine ProgressFill();
  bool isFullSkin() const;
  void GetSkin();
  void Continue(bool act);
  TimedRoutine _CheckConnection();

 private:
  void ChooseTarget();
  void ShowTarget(int skin);
  void SetPercent(int shown);
  void ShowButtons(bool full);
  void AdvanceLevel();
  void RewardSkin();
  void Leave();

  RoutineHandle progressFill_;
  bool advanced_ = false;
  bool leaving_ = false;
};

}  // namespace velto
