#pragma once
// Pieces the reward screens share: the balance pill with its coin icon (where the coin
// fly lands), the six coins of the fly, and the ads-not-ready notice.
#include <string>

#include "content/UiKit.h"
#include "ui/AdsNotReadyNotice.h"
#include "ui/rewards/CoinFly.h"

namespace velto::content {

struct BalanceDef {
  static inline const ui::Placed kPlace{.anchors = ui::anchor::kTopLeft, .pivot = {0.0f, 0.5f},
                                        .position = {40.0f, -110.0f}, .size = {400.0f, 120.0f},
                                        .name = "Balance"};
  ui::Placement place;
};
struct Balance {
  ui::Label* amount = nullptr;  // "Amount": the balance as a plain number
  GameObject* coin = nullptr;   // "Coin": the icon the coins fly to
};
// A dark pill with a coin icon at its left end and the amount beside it.
Balance AddBalance(GameObject& parent, const BalanceDef& def = {});

struct CoinFlyDef {
  ui::Anchors anchors = ui::anchor::kCenter;
  Vec2 position{0.0f};  // where the coins burst out
  float coinSize = 120.0f;
  std::string name = "FlyingCoins";
};
// Six inactive coins under one parent, wired into the fly with its target and label.
void AddCoinFly(GameObject& parent, CoinFly& fly, const Balance& balance, const CoinFlyDef& def = {});

struct AdsNoticeDef {
  ui::Anchors anchors = ui::anchor::kBottom;
  Vec2 position{0.0f, 620.0f};
  std::string name = "AdsNotice";
};
// The "no video right now" toast (adsNotReady) and its "check your connection" line
// (checkConnection), both hidden, wired into the notice.
void AddAdsNotice(GameObject& parent, AdsNotReadyNotice& notice, const AdsNoticeDef& def = {});

// A soft glow with slowly turning rays behind a reward.
GameObject& AddRewardGlow(GameObject& parent, Vec2 position, float size);

}  // namespace velto::content
