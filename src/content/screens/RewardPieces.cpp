#include "content/screens/RewardPieces.h"

#include "platform/Tween.h"

namespace velto::content {

namespace {
const Color kInk = Color::FromHex(0x27304F);
const Color kToast = Color::FromHex(0x1B2238, 0.9f);
}  // namespace

Balance AddBalance(GameObject& parent, const BalanceDef& def) {
  ui::Image& pill = uikit::AddBalancePill(
      parent, {.anchors = def.anchors, .pivot = def.pivot, .position = def.position, .size = def.size, .name = def.name});
  const float iconSize = def.size.y * 1.05f;
  ui::Image& coin = ui::AddImage(pill.gameObject(), {.anchors = ui::anchor::kLeft,
                                                     .position = {iconSize * 0.3f, 0.0f},
                                                     .size = Vec2(iconSize),
                                                     .sprite = sprites::kCoin,
                                                     .preserveAspect = true,
                                                     .name = "Coin"});
  ui::Label& amount = uikit::AddText(pill.gameObject(), {.anchors = ui::anchor::kStretch,
                                                         .position = {iconSize * 0.45f, 0.0f},
                                                         .size = {-iconSize * 0.9f - 20.0f, -20.0f},
                                                         .text = "0",
                                                         .fontSize = def.size.y * 0.58f,
                                                         .name = "Amount"});
  return {&amount, &coin.gameObject()};
}

void AddCoinFly(GameObject& parent, CoinFly& fly, const Balance& balance, const CoinFlyDef& def) {
  ui::RectTransform& spot = ui::AddRect(parent, {.anchors = def.anchors,
                                                 .position = def.position,
                                                 .size = Vec2(def.coinSize),
                                                 .name = def.name});
  fly.getCoin.clear();
  for (int i = 0; i < CoinFly::kCoinCount; ++i) {
    ui::Image& coin = ui::AddImage(spot.gameObject(), {.size = Vec2(def.coinSize),
                                                       .sprite = sprites::kCoin,
                                                       .preserveAspect = true,
                                                       .name = "Coin" + std::to_string(i + 1)});
    coin.gameObject().SetActive(false);
    fly.getCoin.emplace_back(ui::RectOf(coin.gameObject()));
  }
  fly.coinObj = balance.coin;
  fly.balance = balance.amount;
}

void AddAdsNotice(GameObject& parent, AdsNotReadyNotice& notice, const AdsNoticeDef& def) {
  ui::Image& toast = ui::AddImage(parent, {.anchors = def.anchors,
                                           .position = def.position,
                                           .size = {860.0f, 190.0f},
                                           .sprite = sprites::kPanel,
                                           .color = kToast,
                                           .type = ui::ImageType::Sliced,
                                           .name = def.name});
  ui::AddImage(toast.gameObject(), {.anchors = ui::anchor::kLeft,
                                    .position = {95.0f, 0.0f},
                                    .size = Vec2(110.0f),
                                    .sprite = sprites::kIconVideo,
                                    .color = Color::FromHex(0xFFB13D),
                                    .preserveAspect = true,
                                    .name = "Icon"});
  uikit::AddText(toast.gameObject(), {.anchors = ui::anchor::kStretch,
                                      .position = {70.0f, 30.0f},
                                      .size = {-200.0f, -100.0f},
                                      .text = "No video right now",
                                      .fontSize = 58.0f,
                                      .name = "Message"});
  ui::Label& hint = uikit::AddText(toast.gameObject(), {.anchors = ui::anchor::kStretch,
                                                        .position = {70.0f, -42.0f},
                                                        .size = {-200.0f, -120.0f},
                                                        .text = "Check your connection and try again",
                                                        .fontSize = 40.0f,
                                                        .color = Color::FromHex(0xB9C3E0),
                                                        .outlined = false,
                                                        .name = "CheckConnection"});
  toast.gameObject().SetActive(false);
  hint.gameObject().SetActive(false);
  notice.adsNotReady = &toast.gameObject();
  notice.checkConnection = &hint.gameObject();
}

GameObject& AddRewardGlow(GameObject& parent, Vec2 position, float size) {
  ui::Image& rays = ui::AddImage(parent, {.position = position,
                                          .size = Vec2(size),
                                          .sprite = sprites::kSunburst,
                                          .color = Color::FromHex(0xFFE27A, 0.55f),
                                          .preserveAspect = true,
                                          .name = "Rays"});
  ui::AddImage(parent, {.position = position,
                        .size = Vec2(size * 0.7f),
                        .sprite = sprites::kGlow,
                        .color = Color::FromHex(0xFFF4C2, 0.8f),
                        .preserveAspect = true,
                        .name = "Glow"});
  // The rays turn for as long as the screen lives (real time: they also turn at time scale 0).
  DOLocalRotate(rays.transform(), {0.0f, 0.0f, -360.0f}, 12.0f, RotateMode::FastBeyond360)
      ->SetEase(Ease::Linear)
      .SetLoops(-1)
      .SetIgnoreTimeScale();
  return rays.gameObject();
}

}  // namespace velto::content
