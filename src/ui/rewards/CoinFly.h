#pragma once
// CoinFly: the coin payout every screen shows. Six coin images burst from their parent,
// fly one after another to the coin icon by the balance, and each arrival plays the coin
// sound, vibrates and counts the balance label up by `temp`; the sixth shows exactly
// `tempTotalCoin`. Rules:
//  - The payout is paid whole into the profile when the fly starts (one write), so
//    quitting or leaving the screen mid-flight can never pay part of it; the arrivals only
//    show the count. The sixth arrival runs the owner's last-arrival action.
//  - Start raises the screen manager's input blocker; who takes it down is the owner's
//    business (its last-arrival action or the next screen switch).
//  - A start while a fly is running lands the running one at once (its payout is stored
//    already) and then flies the new one; each flight keeps the amounts it started with.
//  - Tweens run in scaled time: at time scale 0 the coins hang in the air.
#include <functional>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Ref.h"

namespace velto {

namespace ui {
class Label;
class RectTransform;
}  // namespace ui

class Component;

class CoinFly {
 public:
  static constexpr int kCoinCount = 6;

  std::vector<Ref<ui::RectTransform>> getCoin;  // exactly six, inactive at rest
  Ref<GameObject> coinObj;                  // where the coins fly to
  Ref<ui::Label> balance;                     // counted up at each arrival
  int temp = 0;                             // added to the shown balance per arrival
  int tempTotalCoin = 0;                    // the balance after the payout, as set
  std::function<void()> onLastArrival;

  // Sets the amounts the usual way: a share of payout per coin, landing on Money + payout
  // (kept inside 0..2^31-1 by the one clamped add, so a balance at the top stays there).
  void SetPayout(int balanceBefore, int payout);
  // Moves the coins' parent `burst` onto the centre of `spot`, so the coins burst from there.
  static void MoveBurstTo(ui::RectTransform& burst, GameObject& spot);
  // Stores the payout and starts the flight (see the rules above). `owner` keeps the
  // tweens' life: a destroyed owner ends the flight silently, the payout already stored.
  void Play(Component& owner);

  bool isFlying() const { return started_ && arrived_ < kCoinCount; }
  int arrivals() const { return arrived_; }

 private:
  void Arrive();
  void LandNow();

  bool started_ = false;
  int arrived_ = 0;
  int shown_ = 0;
  int payout_ = 0;       // what the next start pays
  int flightTemp_ = 0;   // the amounts of the flight in the air
  int flightTotal_ = 0;
};

}  // namespace velto
