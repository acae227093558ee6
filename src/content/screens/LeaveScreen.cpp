// The quit prompt the back key opens on the menu: a card asking whether to leave, with
// "Stay" (the safe answer, green and first) and "Quit".
#include "content/screens/ScreenTemplates.h"
#include "content/screens/SettingsPieces.h"
#include "ui/UILeave.h"
#include "services/Texts.h"

namespace velto::content {

namespace {
// Builds the quit prompt as one card over a dimmer and gives its two buttons to a UILeave
// component on the root. What a press does is left to that component; this code settles only which
// button is which answer.
const Color kInk = Color::FromHex(0x27304F);
}

void BuildLeaveScreen(GameObject& root) {
  ui::InitRect(root, {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f), .name = "Leave"});
  uikit::AddDimmer(root, {.alpha = 0.6f});
  GameObject& card = uikit::AddPanel(root, {.place = {.size = {860.0f, 820.0f}, .name = "Card"}}).gameObject();
  uikit::AddTitle(card, {.place = {.position = {0.0f, 10.0f}, .size = {560.0f, 140.0f}}, .text = PlayerText("leave.heading"),
                         .fontSize = 96.0f, .ribbon = true});
  // The icon is a child of this disc, so the two move together. At 120 inside 200 it leaves a rim
  // of 40 on each side.
  ui::Image& badge = ui::AddImage(card, {.place = {.anchors = ui::anchor::kTop, .position = {0.0f, -250.0f},
                                                   .size = Vec2(200.0f), .name = "Badge"},
                                         .sprite = sprites::kCircle, .color = Color::FromHex(0xFF9A1F)});
  ui::AddImage(badge.gameObject(), {.place = {.size = Vec2(120.0f), .name = "Icon"}, .sprite = sprites::kIconHome,
                                    .preserveAspect = true});
  // The question uses the "leave.title" text, while the ribbon above uses "leave.heading"; the two
  // keys are easy to swap by mistake.
  uikit::AddText(card, {.place = {.position = {0.0f, -40.0f}, .size = {760.0f, 100.0f}, .name = "Question"},
                        .text = PlayerText("leave.title"), .fontSize = 72.0f, .color = kInk, .outlined = false});
  uikit::AddText(card, {.place = {.position = {0.0f, -140.0f}, .size = {760.0f, 80.0f}, .name = "Message"},
                        .text = PlayerText("leave.saved"), .fontSize = 46.0f,
                        .color = Color::FromHex(0x6B7495), .outlined = false, .wrap = true});
  auto* leave = root.AddComponent<UILeave>();
  // "Stay" is the cancel answer because the prompt asks about leaving. Swapping the two pointers
  // would make the green button quit.
  leave->cancel = &uikit::AddSecondaryButton(card, {.place = {.position = {-190.0f, 150.0f}, .size = {340.0f, 160.0f},
                                                              .name = "Stay"},
                                                    .text = PlayerText("leave.stay"), .tone = uikit::Tone::Green});
  // Mirrors "Stay" about the card's middle: that one spans -360 to -20 and this one 20 to 360, a
  // gap of 40 between them.
  leave->confirm = &uikit::AddSecondaryButton(card, {.place = {.position = {190.0f, 150.0f}, .size = {340.0f, 160.0f},
                                                               .name = "Quit"},
                                                     .text = PlayerText("leave.quit"), .tone = uikit::Tone::Red});
  AddPopupAnimations(root);
}

}  // namespace velto::content
