// The settings popup over the menu: a row for each of sound, music and vibration (its
// icon, caption, ON or OFF and the switch), the close button on the card's corner and the
// jump to level 51 at the bottom.
#include "content/screens/ScreenTemplates.h"
#include "content/screens/SettingsPieces.h"
#include "ui/UISettings.h"
#include "services/Texts.h"

namespace velto::content {

namespace {
const Color kInk = Color::FromHex(0x27304F);
const Color kMuted = Color::FromHex(0x9AA3B5);
const Color kOnGreen = Color::FromHex(0x2FA84B);
constexpr float kRowHeight = 190.0f;
constexpr float kDiscSize = 130.0f;
// Shared by the disc and both state icons, which keeps them on one centre; changing it moves them
// together.
constexpr Vec2 kDiscAt{95.0f, 0.0f};

// What shows only in one state: the icon on the disc and the word beside the switch.
GameObject& AddStateMarks(GameObject& row, int icon, const std::string& word, Color color, const char* name) {
  // The group stretches over the whole row, so anchors inside it act as if set on the row itself.
  // Switching this one object on or off shows or hides icon and word together.
  GameObject& group = ui::AddRect(row, {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f), .name = name}).gameObject();
  // 0.6 of the 130-unit disc makes a 78-unit icon, leaving a coloured rim around it.
  ui::AddImage(group, {.place = {.anchors = ui::anchor::kLeft, .position = kDiscAt, .size = Vec2(0.6f * kDiscSize),
                                 .name = "Icon"},
                       .sprite = icon, .preserveAspect = true});
  // Pivot and alignment are both on the right, so words of different lengths end at the same spot,
  // 238 units in from the row's right edge, clear of the switch's centre at 130.
  uikit::AddText(group, {.place = {.anchors = ui::anchor::kRight, .pivot = {1.0f, 0.5f}, .position = {-238.0f, 0.0f},
                                   .size = {110.0f, 70.0f}, .name = "Word"},
                         .text = word, .fontSize = 42.0f, .color = color, .outlined = false,
                         .align = ui::TextAlign::Right});
  return group;
}

// Builds one row in its "on" state and returns the record through which UISettings reaches the
// parts. The record holds plain pointers to objects under the row, so it is usable only while the
// row exists.
UISettings::ToggleData AddRow(GameObject& card, const SettingLook& look, float y) {
  GameObject& row = uikit::AddPanel(card, {.place = {.anchors = ui::anchor::kTop, .position = {0.0f, y},
                                                     .size = {740.0f, kRowHeight},
                                                     .name = std::string(look.caption) + "Row"},
                                           .style = uikit::PanelStyle::Card})
                        .gameObject();
  // Added before the state marks so that their icons draw over the disc, not under it.
  AddSettingDisc(row, look, ui::anchor::kLeft, kDiscAt, kDiscSize);
  ui::Label& caption = uikit::AddText(row, {.place = {.anchors = ui::anchor::kLeft, .pivot = {0.0f, 0.5f},
                                                      .position = {178.0f, 0.0f}, .size = {300.0f, 90.0f},
                                                      .name = "Caption"},
                                            .text = PlayerText(look.textKey), .fontSize = 54.0f, .color = kInk, .outlined = false,
                                            .align = ui::TextAlign::Left});
  // The switch is sized from the same kKnobX that UISettings declares, so the knob's resting
  // places agree with that constant.
  const KnobSwitch knob = AddKnobSwitch(row, {.anchors = ui::anchor::kRight, .position = {-130.0f, 0.0f},
                                              .knobX = UISettings::kKnobX, .name = look.caption});
  GameObject& onText = AddStateMarks(row, look.icon, PlayerText("settings.on"), kOnGreen, "OnText");
  GameObject& offText = AddStateMarks(row, look.offIcon, PlayerText("settings.off"), kMuted, "OffText");
  // AddKnobSwitch creates the toggle on, so the row starts with the "on" marks showing and these
  // hidden; both sets occupy the same place.
  offText.SetActive(false);
  // The name is the fixed caption from the looks table, such as "Sound", while lblText points at
  // the label with the player's wording.
  return {.name = look.caption, .handle = knob.knob, .backgroundOn = knob.on, .toggle = knob.toggle,
          .onText = &onText, .offText = &offText, .lblText = &caption};
}
}  // namespace

void BuildSettingsScreen(GameObject& root) {
  ui::InitRect(root, {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f), .name = "Settings"});
  // Comes before the card so that it lies behind it. The 0.6 equals the default dimmerAlpha of
  // PopupAnimationDef; change both together, or the opening animation ends on a different shade.
  uikit::AddDimmer(root, {.alpha = 0.6f});
  // The name "Card" is the path the popup animation looks for by default, so renaming this object
  // means passing the new name to AddPopupAnimations.
  GameObject& card = uikit::AddPanel(root, {.place = {.position = {0.0f, 40.0f}, .size = {860.0f, 1080.0f},
                                                      .name = "Card"}})
                         .gameObject();
  uikit::AddTitle(card, {.place = {.position = {0.0f, 10.0f}, .size = {560.0f, 140.0f}}, .text = PlayerText("settings.title"),
                         .fontSize = 96.0f, .ribbon = true});
  auto* settings = root.AddComponent<UISettings>();
  settings->textColor = {kMuted, kInk};
  const auto& looks = SettingLooks();
  // Rows are 190 high with a gap of 30, so their y values are -250, -470 and -690. The index picks
  // both the look and the record, so SWITCHES must not exceed the three looks.
  for (int i = 0; i < UISettings::SWITCHES; ++i)
    settings->toggleData[i] = AddRow(card, looks[i], -250.0f - static_cast<float>(i) * (kRowHeight + 30.0f));
  settings->jumpto51 = &uikit::AddSecondaryButton(card, {.place = {.position = {0.0f, 130.0f},
                                                                   .size = {560.0f, 150.0f}, .name = "JumpLevel"},
                                                         .text = PlayerText("settings.jump_51"), .tone = uikit::Tone::Blue});
  settings->accept = &uikit::AddIconButton(card, {.place = {.position = {-20.0f, -20.0f}, .size = {140.0f, 140.0f},
                                                            .name = "Close"},
                                                  .icon = sprites::kIconClose, .tone = uikit::Tone::Red});
  // The default definition is enough here: it scales "Card", fades "Dimmer" and lets the veil go
  // fully clear on "Close".
  AddPopupAnimations(root);
}

}  // namespace velto::content
