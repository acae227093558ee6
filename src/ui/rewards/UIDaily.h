#pragma once
// UIDaily: the daily screen, two pages that slide sideways: seven login days, and three
// challenges drawn every local calendar day. The screen manager's poll calls
// UpdateRewardState once a second from the end of the boot, shown or not: it keeps the
// streak (the next claim 24 h after the last, the streak lost past 48 h, day 1 again
// after day 7), the badges and the timers current, and renews the challenges when the
// local date moves on.
// Rules:
//  - Every time comes from the game clock (GameClock): claims are moments, renewals
//    local calendar days; a clock set back gives no claim and no renewal until it passes
//    the stored time again.
//  - One payout per claimable day: a claim closes the day at once, so a double tap, or a
//    second claim before the next poll, pays nothing.
//  - A stored challenge kind outside its pool is clamped into it, with a warning.
#include <array>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "ui/rewards/CoinFly.h"

namespace velto {

namespace ui {
class Button;
class Label;
class RectTransform;
}  // namespace ui

class ChallengeButton;

class UIDaily final : public Component {
 public:
  struct ChallengeQuest {
    int id = 0;
    std::string mission;
    int requirement = 1;
    int reward = 0;
  };

  // The coins of login days 1 to 7.
  static constexpr std::array<int, 7> kLoginCoins = {1000, 2500, 5000, 7500, 10000, 12000, 15000};
  static constexpr float kPageShift = 700.0f;  // the pages lie this far apart
  static constexpr float kPageSeconds = 0.5f;

  std::vector<Ref<ui::Button>> dailyBtns;  // days 1 to 7
  Ref<ui::Button> close;
  Ref<ui::Button> reward;     // the login tab
  Ref<ui::Button> challenge;  // the challenges tab
  std::vector<Ref<GameObject>> claimed;  // each day's claimed mark
  Ref<GameObject> notif;       // a completed challenge waits to be claimed
  Ref<GameObject> notifLogin;  // a login reward can be claimed
  Ref<ui::Label> nextReward;
  Ref<ui::Label> nextChallenge;
  Ref<ui::Label> playerCoin;
  Ref<ui::RectTransform> rectCoin;  // the coins' parent, taken when the screen starts
  std::vector<Ref<ChallengeButton>> challengeButton;  // slots 0, 1, 2
  std::vector<ChallengeQuest> challenge1, challenge2, challenge3;  // the pools of slots 0, 1, 2
  int page = 0;  // 0 login rewards, 1 challenges
  bool canClick = true;
  std::vector<Ref<ui::RectTransform>> containerSkin;  // the two pages
  int tempMoney = 0;
  bool canClaimReward = false;
  float claimDeadline = 48.0f;  // hours after a claim beyond which the streak is lost
  float claimCooldown = 24.0f;  // hours after a claim before the next one
  CoinFly coinFly;  // temp, tempTotalCoin, getCoin, coinObj

  void Start() override;

  void EnableUI();
  void UpdateRewardState();
  void UpdateUI();
  void ClaimReward(int id);
  void GetNewChallenge();
  void SetChallengeData(bool isUpdate);
  // Renews the challenges when today's local date is past the last renewal's.
  void RenewIfNewDay();
  void Reward();
  void Challenge();
  void Close();
  void GetMoneyAnimation(int id);
  // The challenges badges: this screen's, and the menu's when a challenge waits.
  void ShowChallengeBadges();

  // Some slot is completed and its reward not claimed yet.
  static bool ChallengeWaitsForClaim();
  // Hours, minutes and seconds of a span, two digits each ("07:05:09"); whole days are
  // left out.
  static std::string FormatTimeLeft(double seconds);

 private:
  const std::vector<ChallengeQuest>& Pool(int slot) const;
  void ClampStoredKind(int slot);
  void SlidePages(int step);
  void ShowMarks(int count);
};

}  // namespace velto
