// The lose screen: a red banner, the run's coins with the consolation, Continue and Retry.
#include "content/screens/RewardPieces.h"
#include "content/screens/RewardScreens.h"
#include "ui/rewards/UILose.h"
#include "services/CoinText.h"
#include "services/Texts.h"

namespace velto::content {

namespace {
// Builds the lose screen and fills a UILose component as the pieces come into being. The badge,
// title, card and buttons hang from the root, while the caption, reward and hint belong to the
// card and move with it. The coin balance comes last and is shared by the component and the coin
// flight.
const Color kInk = Color::FromHex(0x27304F);
}

void BuildLoseScreen(GameObject& root) {
  ui::InitRect(root, {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f), .name = "Lose"});
  // Added before the pieces so that each pointer can be stored where its piece is made. The
  // component is fully wired only once this function has finished, so nothing should use those
  // pointers earlier.
  auto* lose = root.AddComponent<UILose>();
  uikit::AddDimmer(root, {.alpha = 0.6f});

  ui::Image& badge = ui::AddImage(root, {.place = {.anchors = ui::anchor::kTop,
                                                   .position = {0.0f, -260.0f},
                                                   .size = Vec2(200.0f),
                                                   .name = "Badge"},
                                         .sprite = sprites::kCircle,
                                         .color = Color::FromHex(0xF04B4B)});
  ui::AddImage(badge.gameObject(), {.place = {.size = Vec2(120.0f), .name = "Icon"},
                                    .sprite = sprites::kIconRetry,
                                    .preserveAspect = true});
  uikit::AddTitle(root, {.place = {.position = {0.0f, -430.0f}, .size = {760.0f, 150.0f}, .name = "Title"},
                         .text = PlayerText("lose.title"), .fontSize = 104.0f, .ribbon = true});

  ui::Image& card = uikit::AddPanel(root, {.place = {.position = {0.0f, 40.0f}, .size = {880.0f, 620.0f},
                                                     .name = "Card"}});
  GameObject& body = card.gameObject();
  uikit::AddText(body, {.place = {.anchors = ui::anchor::kTop, .position = {0.0f, -100.0f}, .name = "Caption"},
                        .text = PlayerText("lose.coins_collected"),
                        .fontSize = 60.0f,
                        .color = kInk,
                        .outlined = false});
  // Goes in before the reward so that the number lies over the glow. Its centre is 10 above the
  // label's, so shift both when moving the reward.
  AddRewardGlow(body, {0.0f, -10.0f}, 380.0f);
  // Zero is a starting text. The run's coins are not known here, so the real amount has to be
  // written through this pointer.
  lose->reward = &uikit::AddText(body, {.place = {.position = {0.0f, -20.0f},
                                                  .size = {760.0f, 150.0f},
                                                  .name = "Reward"},
                                        .text = coin_text::Leading(0),
                                        .fontSize = 120.0f});
  uikit::AddText(body, {.place = {.anchors = ui::anchor::kBottom, .position = {0.0f, 90.0f}, .name = "Hint"},
                        .text = PlayerText("lose.encourage"),
                        .fontSize = 46.0f,
                        .color = Color::FromHex(0x6B7495),
                        .outlined = false, .wrap = true});

  // Continue is the primary button and Retry below it the secondary one, narrower and lower, so
  // the size sets the order of the choices as well as the colour.
  lose->cont = &uikit::AddPrimaryButton(root, {.place = {.anchors = ui::anchor::kBottom,
                                                         .position = {0.0f, 520.0f},
                                                         .size = {640.0f, 200.0f},
                                                         .name = "Continue"},
                                               .text = PlayerText("lose.continue"),
                                               .tone = uikit::Tone::Green});
  lose->retry = &uikit::AddSecondaryButton(root, {.place = {.anchors = ui::anchor::kBottom,
                                                            .position = {0.0f, 280.0f},
                                                            .size = {480.0f, 160.0f},
                                                            .name = "Retry"},
                                                  .text = PlayerText("lose.retry"),
                                                  .tone = uikit::Tone::Blue,
                                                  .icon = sprites::kIconRetry});

  // One balance serves both uses below, so the amount the component holds and the coin flight
  // refer to the same display.
  const Balance balance = AddBalance(root);
  lose->playerCoin = balance.amount;
  // The position is given on the root but matches the reward label inside the card: card at 40
  // plus label at -20 makes 20. Move the card or the label and this number has to change too, or
  // the coins no longer line up with the reward.
  AddCoinFly(root, lose->coinFly, balance, {.position = {0.0f, 20.0f}});
}

}  // namespace velto::content
