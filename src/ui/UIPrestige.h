#pragma once
// UIPrestige: the prestige offer over the main menu. It trades the starting letter's
// upgrades for a permanent rank: the rank goes up by one, the starting letter back to A,
// and the higher rank multiplies later rewards, the ball's speed and the letter prices.
// The rank is bought with coins or taken for a rewarded video.
// Rules:
//  - The price is fixed by the last refresh (currPrice) and rises by 5000 per rank held.
//  - A buy needs the coins: notEnoughMoney covers the buy button while the balance is
//    short, and a buy that finds the balance short anyway (a stale press) does nothing.
//  - One rank per showing: once a buy or a video reward has granted it, later presses
//    and stale video notifications do nothing until EnableUI opens the next showing.
//  - A video that is skipped or fails to show grants nothing and leaves the screen open.
#include <functional>
#include <string>

#include "core/Profile.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "ui/AdsNotReadyNotice.h"

namespace velto {

namespace ui {
class Button;
class Label;
}  // namespace ui

// A rank was just taken on the offer, bought or for a video; `rank` is the new one.
struct PrestigeTaken {
  int rank = 0;
};

class UIPrestige final : public Component {
 public:
  static constexpr int kFirstPrice = Profile::kFirstPrestigePrice;
  static constexpr int kPricePerRank = Profile::kPrestigePricePerRank;

  Ref<GameObject> notEnoughMoney;
  Ref<ui::Button> buyPrestige;
  Ref<ui::Button> adsPrestige;
  Ref<ui::Button> close;
  Ref<ui::Label> currPrestige;
  Ref<ui::Label> nextPrestige;
  Ref<ui::Label> price;
  int currPrice = kFirstPrice;
  AdsNotReadyNotice notice;  // adsNotReady, checkConnection and the CheckConnection handle

  // The price of the rank after `prestige`.
  static int PriceFor(int prestige);
  // The rank as the screen writes it: a letter with the rank gem and the rank above it.
  static std::string CurrentRankText(int prestige);
  static std::string NextRankText(int prestige);

  void Start() override;

  void EnableUI();
  void BuyPrestige();
  void WatchAds();
  void Close();
  TimedRoutine _CheckConnection();

 private:
  void Grant(const char* eventName);

  std::function<void()> videoReward_;  // made once, handed to every video request
  bool taken_ = false;
};

}  // namespace velto
