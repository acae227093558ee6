/*
 * Builds the small groups of objects that several reward screens need, under a parent the caller
 * supplies, and wires them into the caller's structs. The balance comes before the coin fly,
 * because the fly takes the balance's icon as its target and its label as the number to update.
 * The flying coins and the notice are left hidden, and nothing here starts or shows them; the rays
 * of the glow, in contrast, begin to turn as soon as they are built. What is handed back are
 * pointers and references into the object tree, so they hold only as long as those objects live.
 */
#include "content/screens/RewardPieces.h"

#include "platform/Tween.h"
#include "services/Texts.h"

namespace velto::content {

namespace {
const Color kInk = Color::FromHex(0x27304F);
const Color kToast = Color::FromHex(0x1B2238, 0.9f);
}  // namespace

// Lays out the icon and the amount from the height of the pill, so a caller can resize the balance
// with one value and the parts keep their proportions.
Balance AddBalance(GameObject& parent, const BalanceDef& def) {
  // Settled before anything is built, because the icon and text sizes below need the final height,
  // including when it comes from the default place.
  const ui::Placed place = def.place.Or(BalanceDef::kPlace);
  ui::Image& pill = uikit::AddBalancePill(parent, {.place = ui::Exactly(place)});
  // A little taller than the pill, so the coin overlaps its edge: the default height of 120 gives
  // 126.
  const float iconSize = place.size.y * 1.05f;
  ui::Image& coin = ui::AddImage(pill.gameObject(), {.place = {.anchors = ui::anchor::kLeft,
                                                               .position = {iconSize * 0.3f, 0.0f},
                                                               .size = Vec2(iconSize),
                                                               .name = "Coin"},
                                                     .sprite = sprites::kCoin,
                                                     .preserveAspect = true});
  // With stretched anchors the size is added to the parent's, so negative values are insets. For
  // the default 400 x 120 pill the width is 400 - 113.4 - 20 = 266.6 and the shift 56.7, so the
  // text runs from about 123 to 390. The coin ends near 37.8 + 63 = 100.8, which keeps even a long
  // amount's box clear of it.
  ui::Label& amount = uikit::AddText(pill.gameObject(), {.place = {.anchors = ui::anchor::kStretch,
                                                                   .position = {iconSize * 0.45f, 0.0f},
                                                                   .size = {-iconSize * 0.9f - 20.0f, -20.0f},
                                                                   .name = "Amount"},
                                                         .text = "0",
                                                         .fontSize = place.size.y * 0.58f});
  return {&amount, &coin.gameObject()};
}

// Prepares the coins and their destination without moving anything. Pass a balance already filled
// by AddBalance: its two pointers are copied as they are, and a default Balance would leave the
// fly with null for both target and label.
void AddCoinFly(GameObject& parent, CoinFly& fly, const Balance& balance, const CoinFlyDef& def) {
  // The common starting point. The coins are its children with no offset, so they lie stacked
  // exactly where the burst begins.
  ui::RectTransform& spot = ui::AddRect(parent, {.anchors = def.anchors,
                                                 .position = def.position,
                                                 .size = Vec2(def.coinSize),
                                                 .name = def.name});
  // Makes a repeated call replace the list instead of growing it past kCoinCount. It drops the
  // references only; coin objects built earlier stay under their parent.
  fly.getCoin.clear();
  for (int i = 0; i < CoinFly::kCoinCount; ++i) {
    ui::Image& coin = ui::AddImage(spot.gameObject(), {.place = {.size = Vec2(def.coinSize),
                                                                 .name = "Coin" + std::to_string(i + 1)},
                                                       .sprite = sprites::kCoin,
                                                       .preserveAspect = true});
    coin.gameObject().SetActive(false);
    fly.getCoin.emplace_back(ui::RectOf(coin.gameObject()));
  }
  fly.coinObj = balance.coin;
  fly.balance = balance.amount;
}

// Builds the toast with two texts and stores them as separate switches. The hint is a child of the
// toast, so it is visible only when both are active, while the toast can be shown without it.
void AddAdsNotice(GameObject& parent, AdsNotReadyNotice& notice, const AdsNoticeDef& def) {
  ui::Image& toast = ui::AddImage(parent, {.place = {.anchors = def.anchors,
                                                     .position = def.position,
                                                     .size = {860.0f, 190.0f},
                                                     .name = def.name},
                                           .sprite = sprites::kPanel,
                                           .color = kToast,
                                           .type = ui::ImageType::Sliced});
  ui::AddImage(toast.gameObject(), {.place = {.anchors = ui::anchor::kLeft,
                                              .position = {95.0f, 0.0f},
                                              .size = Vec2(110.0f),
                                              .name = "Icon"},
                                    .sprite = sprites::kIconVideo,
                                    .color = Color::FromHex(0xFFB13D),
                                    .preserveAspect = true});
  // Stretched over the toast with insets: 860 - 200 = 660 wide and moved 70 to the right, so it
  // starts at 170, past the icon that ends at 95 + 55 = 150. The hint uses the same horizontal
  // numbers to line up with it.
  uikit::AddText(toast.gameObject(), {.place = {.anchors = ui::anchor::kStretch,
                                                .position = {70.0f, 30.0f},
                                                .size = {-200.0f, -100.0f},
                                                .name = "Message"},
                                      .text = PlayerText("notice.video_missing"),
                                      .fontSize = 58.0f, .wrap = true});
  ui::Label& hint = uikit::AddText(toast.gameObject(), {.place = {.anchors = ui::anchor::kStretch,
                                                                  .position = {70.0f, -42.0f},
                                                                  .size = {-200.0f, -120.0f},
                                                                  .name = "CheckConnection"},
                                                        .text = PlayerText("notice.try_again"),
                                                        .fontSize = 40.0f,
                                                        .color = Color::FromHex(0xB9C3E0),
                                                        .outlined = false, .wrap = true});
  toast.gameObject().SetActive(false);
  // Hidden on its own as well, so that activating the toast does not bring the hint along.
  hint.gameObject().SetActive(false);
  notice.adsNotReady = &toast.gameObject();
  notice.checkConnection = &hint.gameObject();
}

// Returns the rays alone. The soft glow is a sibling, so deactivating the returned object leaves
// the glow on screen; to hide both, deactivate the parent. Call this before adding the reward
// picture, since later children are drawn on top.
GameObject& AddRewardGlow(GameObject& parent, Vec2 position, float size) {
  ui::Image& rays = ui::AddImage(parent, {.place = {.position = position, .size = Vec2(size), .name = "Rays"},
                                          .sprite = sprites::kSunburst,
                                          .color = Color::FromHex(0xFFE27A, 0.55f),
                                          .preserveAspect = true});
  ui::AddImage(parent, {.place = {.position = position, .size = Vec2(size * 0.7f), .name = "Glow"},
                        .sprite = sprites::kGlow,
                        .color = Color::FromHex(0xFFF4C2, 0.8f),
                        .preserveAspect = true});
  // The rays turn for as long as the screen lives (real time: they also turn at time scale 0).
  DOLocalRotate(rays.transform(), {0.0f, 0.0f, -360.0f}, 12.0f, RotateMode::FastBeyond360)
      ->SetEase(Ease::Linear)
      .SetLoops(-1)
      .SetIgnoreTimeScale();
  return rays.gameObject();
}

}  // namespace velto::content
