// The no-connection blocker: a full-screen veil that takes every touch, with a card that
// says why the game waits and that it goes on by itself.
#include "content/screens/RewardScreens.h"
#include "content/UiKit.h"
#include "ui/UINoConnection.h"
#include "services/Texts.h"

namespace velto::content {

namespace {
// Kept in the unnamed namespace, so the equal constant in other screens does not collide with it.
const Color kInk = Color::FromHex(0x27304F);
}

// Builds the veil, then the card with its badge and three texts. No button is made, so the player
// has nothing to press to close it.
void BuildNoConnectionScreen(GameObject& root) {
  ui::InitRect(root, {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f), .name = "NoConnection"});
  root.AddComponent<UINoConnection>();
  // Comes before the card so that it lies behind it; it covers what is under the screen.
  uikit::AddDimmer(root, {.alpha = 0.82f, .name = "Blocker"});
  ui::Image& card = uikit::AddPanel(root, {.place = {.size = {860.0f, 760.0f}, .name = "Card"}});
  GameObject& body = card.gameObject();
  // With the card 760 high, the badge centre is 190 above the card's middle and the badge spans 80
  // to 300. The title follows at -65 to 45, the message at -225 to -75 and the waiting line at
  // -335 to -265, so the rows do not touch. Check these spans when a text gets a bigger box.
  ui::Image& badge = ui::AddImage(body, {.place = {.anchors = ui::anchor::kTop,
                                                   .position = {0.0f, -190.0f},
                                                   .size = Vec2(220.0f),
                                                   .name = "Badge"},
                                         .sprite = sprites::kCircle,
                                         .color = Color::FromHex(0x3D8BFF)});
  ui::AddImage(badge.gameObject(), {.place = {.size = Vec2(140.0f), .name = "Icon"},
                                    .sprite = sprites::kIconNoConnection,
                                    .preserveAspect = true});
  uikit::AddText(body, {.place = {.position = {0.0f, -10.0f}, .size = {760.0f, 110.0f}, .name = "Title"},
                        .text = PlayerText("no_connection.title"),
                        .fontSize = 88.0f,
                        .color = kInk,
                        .outlined = false});
  // Wraps inside its fixed box, so a longer translation takes a second line and does not run off
  // the card.
  uikit::AddText(body, {.place = {.position = {0.0f, -150.0f}, .size = {720.0f, 150.0f}, .name = "Message"},
                        .text = PlayerText("no_connection.hint"),
                        .fontSize = 50.0f,
                        .color = Color::FromHex(0x6B7495),
                        .outlined = false, .wrap = true});
  uikit::AddText(body, {.place = {.anchors = ui::anchor::kBottom,
                                  .position = {0.0f, 80.0f},
                                  .size = {720.0f, 70.0f},
                                  .name = "Waiting"},
                        .text = PlayerText("no_connection.waiting"),
                        .fontSize = 42.0f,
                        .color = Color::FromHex(0x3D8BFF),
                        .outlined = false, .wrap = true});
}

}  // namespace velto::content
