/*
 * Pays a coin reward and animates it. SetPayout fixes the amounts, Play writes the whole payout to
 * the profile and then sends the coins out, and each landing goes through Arrive, which moves
 * arrived_ and shown_ forward. LandNow and absent coins use the same Arrive, so the count and the
 * last-arrival action do not depend on the tweens.
 */
#include "ui/rewards/CoinFly.h"

#include <string>
#include <utility>

#include "core/ClampedCount.h"
#include "core/GameManager.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Tween.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UITweens.h"
#include "services/AudioManager.h"
#include "ui/UIManager.h"

namespace velto {

namespace {
constexpr int kBurstX = 80;  // the burst spreads the coins up to this far (reference pixels)
constexpr int kBurstY = 120;
constexpr float kBurstSeconds = 0.2f;
constexpr float kFlightDelay = 0.3f;
constexpr float kFlightSeconds = 0.3f;
constexpr float kFlightStagger = 0.1f;
constexpr int kVibrateMs = 25;

// The anchored position that puts the rectangle's pivot on a point of the root canvas.
Vec2 AnchoredPositionAt(const ui::RectTransform& rect, Vec2 canvasPoint) {
  const ui::RectTransform* parent = rect.parentRect();
  if (!parent) return canvasPoint;
  const ui::Rect& area = parent->rect();
  const Vec2 anchorPoint = area.min + rect.anchorMin() * area.size();
  return parent->CanvasToLocal(canvasPoint) - anchorPoint;
}

// The centre of an object on the root canvas: its rectangle's, or its parent chain's.
Vec2 CanvasCenterOf(GameObject& object) {
  for (Transform* t = &object.transform(); t; t = t->parent())
    if (auto* rect = t->gameObject().GetComponent<ui::RectTransform>()) return rect->CanvasCenter();
  return Vec2(0.0f);
}
}  // namespace

void CoinFly::SetPayout(int balanceBefore, int payout) {
  // Integer division drops the remainder: 1000 gives 166 per coin, 996 over six, and the last
  // arrival makes up the other 4 by showing the stored total.
  temp = payout / kCoinCount;
  tempTotalCoin = ClampedAdd(balanceBefore, payout);
  payout_ = payout;
}

void CoinFly::MoveBurstTo(ui::RectTransform& burst, GameObject& spot) {
  burst.SetAnchoredPosition(AnchoredPositionAt(burst, CanvasCenterOf(spot)));
}

void CoinFly::Play(Component& owner) {
  // Landing the old flight runs its last-arrival action, which may take the input blocker down, so
  // this comes before the blocker goes up.
  if (isFlying()) LandNow();
  UIManager::Instance()->RaycastTarget(true);
  auto* gm = GameManager::Instance();
  // Read before Pay, so that the label counts up from the old balance.
  shown_ = gm->Money();
  // The whole payout is stored before anything flies, and only once.
  flightTotal_ = gm->profile().Pay(std::exchange(payout_, 0));
  flightTemp_ = temp;
  started_ = true;
  arrived_ = 0;
  // Six arrivals at once still run the last-arrival action; without them the owner could not
  // release the input.
  if (static_cast<int>(getCoin.size()) != kCoinCount || !coinObj) {
    log::Warning("Coin fly: the screen lacks its six coins or their target; the balance shows at once");
    for (int i = 0; i < kCoinCount; ++i) Arrive();
    return;
  }
  const Vec2 target = CanvasCenterOf(*coinObj);
  Ref<Component> keeper(&owner);
  for (int i = 0; i < kCoinCount; ++i) {
    ui::RectTransform* coin = getCoin[static_cast<std::size_t>(i)].Get();
    if (!coin) {
      Arrive();
      continue;
    }
    coin->gameObject().SetActive(true);
    coin->SetAnchoredPosition(Vec2(0.0f));
    const int dx = Random::Range(-kBurstX, kBurstX);
    const int dy = Random::Range(-kBurstY, kBurstY);
    ui::DOAnchorPos(*coin, Vec2(static_cast<float>(dx), static_cast<float>(dy)), kBurstSeconds)->SetRelative();
    // The delay outlasts the 0.2 s burst. Coin 0 lands after 0.6 s and coin 5 after 1.1 s, in
    // index order, which Arrive relies on when it hides coin arrived_.
    ui::DOAnchorPos(*coin, AnchoredPositionAt(*coin, target), kFlightSeconds + kFlightStagger * static_cast<float>(i))
        ->SetDelay(kFlightDelay)
        .OnComplete([this, keeper] {
          if (keeper) Arrive();
        });
  }
}

void CoinFly::LandNow() {
  // The tweens go first: one left running would count an arrival into the next flight.
  for (const auto& coin : getCoin)
    if (coin) DOKill(coin->transform());
  while (arrived_ < kCoinCount) Arrive();
}

void CoinFly::Arrive() {
  AudioManager::Instance()->PlaySFX(SFX::COIN);
  if (arrived_ < static_cast<int>(getCoin.size()))
    if (auto* coin = getCoin[static_cast<std::size_t>(arrived_)].Get()) coin->gameObject().SetActive(false);
  ++arrived_;
  shown_ = arrived_ == kCoinCount ? flightTotal_ : ClampedAdd(shown_, flightTemp_);
  Application::Current().device().Vibrate(kVibrateMs);
  if (balance) balance->text = std::to_string(shown_);
  if (arrived_ == kCoinCount && onLastArrival) onLastArrival();
}

}  // namespace velto
