// The pause panel: a card with the three settings as icons over their switches, the way
// home and a big Resume; the 3-2-1 of the resume countdown shows large over the dimmed
// stage once the card has shrunk away.
#include "content/screens/PausePanel.h"

#include "content/screens/SettingsPieces.h"
#include "services/Texts.h"

namespace velto::content {

namespace {
// Must stay above the column width of 220; as it is, 30 units are free between neighbours.
constexpr float kColumnGap = 250.0f;

// Builds one setting's icon and switch and returns the handles UIPause needs to work it. The
// caption also serves as the name of the column, the switch and the toggle entry.
UIPause::ToggleData AddColumn(GameObject& card, const SettingLook& look, float x) {
  GameObject& column = ui::AddRect(card, {.position = {x, 60.0f}, .size = {220.0f, 340.0f},
                                          .name = std::string(look.caption) + "Column"})
                           .gameObject();
  ui::Image& disc = AddSettingDisc(column, look, ui::anchor::kTop, {0.0f, -80.0f}, 150.0f);
  ui::AddImage(disc.gameObject(), {.place = {.size = Vec2(92.0f), .name = "Icon"}, .sprite = look.icon,
                                   .preserveAspect = true});
  // The switch takes its knob offset from UIPause, so the layout and the component share one
  // value.
  const KnobSwitch knob = AddKnobSwitch(column, {.anchors = ui::anchor::kBottom, .position = {0.0f, 90.0f},
                                                 .knobX = UIPause::kKnobX, .name = look.caption});
  return {.name = look.caption, .handle = knob.knob, .backgroundOn = knob.on, .toggle = knob.toggle};
}
}  // namespace

// Puts the UIPause on the panel, fills in its references, and returns it with the panel hidden.
// The reference belongs to the component on the panel and lives no longer than that.
UIPause& AddPausePanel(GameObject& hud) {
  GameObject& panel = ui::AddRect(hud, {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f), .name = "PausePanel"})
                          .gameObject();
  uikit::AddDimmer(panel, {.alpha = 0.6f});
  GameObject& card = uikit::AddPanel(panel, {.place = {.position = {0.0f, 40.0f}, .size = {860.0f, 860.0f},
                                                       .name = "Card"}})
                         .gameObject();
  uikit::AddTitle(card, {.place = {.position = {0.0f, 10.0f}, .size = {520.0f, 140.0f}}, .text = PlayerText("pause.title"),
                         .fontSize = 96.0f, .ribbon = true});
  auto* pause = panel.AddComponent<UIPause>();
  const auto& looks = SettingLooks();
  // One index picks the look and the toggle entry, so the order of SettingLooks decides which
  // entry gets which setting. Taking 1 from it centres three columns: x is -250, 0 and 250.
  // Another number of switches would need another offset.
  for (int i = 0; i < UISettings::SWITCHES; ++i)
    pause->toggleData[i] = AddColumn(card, looks[i], static_cast<float>(i - 1) * kColumnGap);
  pause->home = &uikit::AddIconButton(card, {.place = {.anchors = ui::anchor::kBottom, .position = {-250.0f, 140.0f},
                                                       .size = {170.0f, 170.0f}, .name = "Home"},
                                             .icon = sprites::kIconHome, .tone = uikit::Tone::Blue});
  pause->resume = &uikit::AddPrimaryButton(card, {.place = {.position = {90.0f, 140.0f}, .size = {460.0f, 180.0f},
                                                            .name = "Resume"},
                                                  .text = PlayerText("pause.resume"), .icon = sprites::kIconPlay});
  // A child of the panel and not of the card, so it is still there at full size when the card has
  // shrunk.
  pause->countdown = &uikit::AddText(panel, {.place = {.position = {0.0f, 80.0f}, .size = {600.0f, 420.0f},
                                                       .name = "Countdown"},
                                             .fontSize = 360.0f});
  // The dimmer opens at 0.6 and closes to 0.35, not to zero, which keeps the stage darkened behind
  // the countdown.
  AddPopupAnimations(panel, {.closedDimmerAlpha = 0.35f});
  panel.SetActive(false);
  return *pause;
}

}  // namespace velto::content
