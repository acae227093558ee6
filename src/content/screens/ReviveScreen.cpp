// The revive offer: a ring that empties around the seconds left, the video button to
// continue the run, and a quiet "No thanks".
#include "content/screens/RewardPieces.h"
#include "content/screens/RewardScreens.h"
#include "ui/rewards/UIRevive.h"
#include "services/Texts.h"

namespace velto::content {

namespace {
const Color kInk = Color::FromHex(0x27304F);
}

// Adds the component first and then fills its pointers while building from back to front. No
// handlers are attached to the two buttons here. Neither is hidden either, so both are visible as
// soon as the screen is, unless the component changes that.
void BuildReviveScreen(GameObject& root) {
  ui::InitRect(root, {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f), .name = "Revive"});
  auto* revive = root.AddComponent<UIRevive>();
  uikit::AddDimmer(root, {.alpha = 0.6f});

  uikit::AddTitle(root, {.place = {.position = {0.0f, -330.0f}, .size = {760.0f, 150.0f}, .name = "Title"},
                         .text = PlayerText("revive.title"), .fontSize = 100.0f, .ribbon = true});
  ui::Image& card = uikit::AddPanel(root, {.place = {.position = {0.0f, 60.0f}, .size = {880.0f, 980.0f},
                                                     .name = "Card"}});
  GameObject& body = card.gameObject();
  uikit::AddText(body, {.place = {.anchors = ui::anchor::kTop, .position = {0.0f, -100.0f}, .name = "Caption"},
                        .text = PlayerText("revive.keep_letter"),
                        .fontSize = 54.0f,
                        .color = kInk,
                        .outlined = false, .wrap = true});

  // The countdown ring is a stack of discs, not a ring sprite. This pale one is the track that
  // shows through where the orange fill has gone, and it is the parent of the others, so they stay
  // centred on it.
  ui::Image& ring = ui::AddImage(body, {.place = {.position = {0.0f, 70.0f}, .size = Vec2(460.0f), .name = "Ring"},
                                        .sprite = sprites::kCircle,
                                        .color = Color::FromHex(0xE4E8F4)});
  // The same 460 as the track, so a full fill hides it completely. The radial fill type lets the
  // disc be cut to a sector by its fill amount, which is how the ring empties.
  revive->fill = &ui::AddImage(ring.gameObject(), {.place = {.size = Vec2(460.0f), .name = "Fill"},
                                                   .sprite = sprites::kCircle,
                                                   .color = Color::FromHex(0xFF9A1F),
                                                   .type = ui::ImageType::Filled,
                                                   .fillMethod = ui::FillMethod::Radial360});
  // Turns the disc into a ring by covering its middle: (460 - 360) / 2 = 50 units of orange stay
  // visible all round. It must be added after the fill, which it covers, and before the countdown,
  // which it would hide.
  ui::AddImage(ring.gameObject(), {.place = {.size = Vec2(360.0f), .name = "Face"},
                                   .sprite = sprites::kCircle,
                                   .color = Color::FromHex(0xFFFFFF)});
  // The "3" is the text the template starts with; the component keeps the label so it can show the
  // seconds left.
  revive->countdown = &uikit::AddText(ring.gameObject(), {.place = {.size = {300.0f, 220.0f}, .name = "Countdown"},
                                                          .text = "3",
                                                          .fontSize = 200.0f,
                                                          .color = Color::FromHex(0xFF9A1F)});

  revive->revive = &uikit::AddPrimaryButton(body, {.place = {.anchors = ui::anchor::kBottom,
                                                             .position = {0.0f, 170.0f},
                                                             .size = {660.0f, 200.0f},
                                                             .name = "Revive"},
                                                   .text = PlayerText("revive.revive"),
                                                   .tone = uikit::Tone::Orange,
                                                   .icon = sprites::kIconVideo});
  // A child of the root, not of the card, so its position is measured from the bottom of the view
  // and does not move with the card.
  revive->cont = &uikit::AddSecondaryButton(root, {.place = {.anchors = ui::anchor::kBottom,
                                                             .position = {0.0f, 260.0f},
                                                             .size = {440.0f, 140.0f},
                                                             .name = "NoThanks"},
                                                   .text = PlayerText("revive.no_thanks"),
                                                   .tone = uikit::Tone::Grey});
  // With centred pivots the 190 tall toast has its lower edge at 430 - 95 = 335, just above the
  // top of "No thanks" at 260 + 70 = 330. Lowering the toast would cover that button.
  AddAdsNotice(root, revive->notice, {.position = {0.0f, 430.0f}});
}

}  // namespace velto::content
