#pragma once
// UILose: the lose screen. Each showing adds 50 consolation coins to the run's coins and
// pays them all with the coin fly on Continue (back to the menu, same level) or Retry
// (straight into a new attempt; not after a bonus stage).
// Rule: one payout per showing; a second press (double tap, or the other button) is
// ignored until EnableUI opens the next showing.
#include "platform/Component.h"
#include "platform/Ref.h"
#include "ui/rewards/CoinFly.h"

namespace velto {

namespace ui {
class Button;
class Label;
}  // namespace ui


class UILose final : public Component {
 public:
  static constexpr int kConsolationCoins = 50;
  static constexpr float kLeaveDelay = 1.0f;

  Ref<ui::Label> reward;
  Ref<ui::Label> playerCoin;
  Ref<ui::Button> cont;
  Ref<ui::Button> retry;
  CoinFly coinFly;  // temp, tempTotalCoin, getCoin, coinObj

  void Start() override;
  void EnableUI();
  void Continue();
  void Retry();
  void GetMoneyAnimation();

 private:
  // Pays the run's coins; false when this showing has paid already.
  bool Pay(const char* buttonName);

  bool paid_ = false;
};

}  // namespace velto
