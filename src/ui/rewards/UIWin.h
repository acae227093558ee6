#pragma once
// UIWin: the win screen. It shows the run's coins, the balance and the level; a needle
// swings over a multiplier dial. Continue pays the run's coins; the video button fixes the
// multiplier under the needle and, if the video pays out, pays that many times the coins.
// Either way the coin fly pays and 1.5 s later the screen leaves for the skin progress
// screen or the next stage.
// Rules:
//  - One payout per showing: once a payout has started, every later Continue, video
//    button or video reward of this showing is ignored (double taps, a failure notice
//    arriving after the reward). EnableUI opens the next showing.
//  - The needle's angle about the screen axis picks the multiplier (MultiplierAt); the
//    preview shows the run's coins times it every frame, also after the payout.
#include <functional>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "ui/AdsNotReadyNotice.h"
#include "ui/rewards/CoinFly.h"

namespace velto {

namespace ui {
class Button;
class Label;
class RectTransform;
}  // namespace ui


class UIWin final : public Component {
 public:
  static constexpr float kExitDelay = 1.5f;
  static constexpr float kReviewDelay = 0.3f;
  static constexpr float kNeedleSwing = 90.0f;     // degrees each side of upright
  static constexpr float kNeedleHalfPeriod = 1.0f;  // seconds from one end to the other

  Ref<ui::Label> reward;
  Ref<ui::Label> playerCoin;
  Ref<ui::Label> level;
  Ref<ui::Label> rewardText;
  Ref<ui::Button> watchAds;
  Ref<ui::Button> cont;
  Ref<ui::RectTransform> needle;  // turned about the screen axis
  Ref<GameObject> bonus;
  Ref<GameObject> levelBanner;
  AdsNotReadyNotice notice;  // adsNotReady, checkConnection and the CheckConnection handle
  CoinFly coinFly;           // temp, tempTotalCoin, getCoin, coinObj

  // The multiplier for a needle angle z in degrees (any value; read modulo 360).
  static int MultiplierAt(float zDegrees);
  // The needle's current angle about the screen axis, in [0, 360).
  float NeedleAngle() const;

  void Start() override;
  void LateUpdate() override;

  void EnableUI();
  void InAppReview();
  void WatchAds();
  void Continue();
  bool isFullSkin() const;
  TimedRoutine _CheckConnection();
  void GetMoneyAnimation();

 private:
  void SwingNeedle();
  void StopNeedle();
  std::function<void()> MultiplyReward(int multiplier);
  void Exit();

  bool paid_ = false;
  int paidRunCoins_ = 0;  // the run's coins when the payout started
};

}  // namespace velto
