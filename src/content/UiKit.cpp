/*
 * Builds the game's styled UI pieces from the plain ui:: builders. Apart from the dimmer, a piece
 * first completes its definition's place with that kind's defaults through Or, then takes its
 * sprites, colours and inner sizes from the result. Pieces made of several objects return the part
 * a caller is likely to change: the title and the coin balance return their label, the progress
 * bar its fill, while the warning returns the whole pill. No state is kept here; what is built
 * belongs to the object tree under the given parent.
 */
#include "content/UiKit.h"

#include "platform/ui/UITweens.h"
#include "services/CoinText.h"

namespace velto::uikit {

namespace {

const Color kInk = Color::FromHex(0x27304F);      // outlines and dark text
const Color kWhite = Color::FromHex(0xFFFFFF);
constexpr float kButtonOutline = 0.09f;           // button text outline, in line heights
const Color kDisabledTint{0.96f, 0.96f, 0.98f, 0.9f};
constexpr float kKnobSeconds = 0.15f;             // a switch's knob slides this long, paused or not

// The flat colour of a tone, for round buttons tinted from white art.
Color ToneColor(Tone tone) {
  switch (tone) {
    case Tone::Green:
      return Color::FromHex(0x3CC25A);
    case Tone::Orange:
      return Color::FromHex(0xFF9A1F);
    case Tone::Red:
      return Color::FromHex(0xF04B4B);
    case Tone::Grey:
      return Color::FromHex(0x9AA3B5);
    case Tone::Blue:
      // Blue leaves the switch for the shared return below, so a value outside the enum also comes
      // out blue.
      break;
  }
  return Color::FromHex(0x3D8BFF);
}


// Primary and secondary buttons differ only in their defaults and their type size.
template <typename Def>
ui::Button& LabelledButton(GameObject& parent, const Def& def, float fontScale) {
  const ui::Placed place = def.place.Or(Def::kPlace);
  // The plate is raised to kMinTouch on each axis, but the type size follows the height that was
  // asked for, so a thin button gains touch area without its text growing. A height of 100 gives
  // type of 42 on a primary button and 38 on a secondary one.
  ui::Button& button = ui::AddButton(parent, {.place = {.anchors = place.anchors,
                                          .pivot = place.pivot,
                                          .position = place.position,
                                          .size = glm::max(place.size, Vec2(kMinTouch)),
                                          .name = place.name},
                                .sprite = ButtonSprite(def.tone),
                                .text = def.text,
                                .fontSize = fontScale * place.size.y,
                                .textColor = kWhite,
                                .outlineColor = kInk,
                                .outlineWidth = kButtonOutline,
                                .icon = def.icon,
                                .onClick = def.onClick});
  // Switched off, the plate turns grey and stays light, so it reads as unavailable rather
  // than as a darker button of its colour.
  button.disabledSprite = sprites::kButtonGrey;
  button.disabledColor = kDisabledTint;
  return button;
}

}  // namespace

// The coloured plates are separate sprites, not tints of one. A new tone needs a case both here
// and in ToneColor: without one it would get the green plate here and the blue colour there.
int ButtonSprite(Tone tone) {
  switch (tone) {
    case Tone::Blue:
      return sprites::kButtonBlue;
    case Tone::Orange:
      return sprites::kButtonOrange;
    case Tone::Red:
      return sprites::kButtonRed;
    case Tone::Grey:
      return sprites::kButtonGrey;
    case Tone::Green:
      break;
  }
  return sprites::kButtonGreen;
}

// The type is a little larger than a secondary button's at the same height; the remaining
// differences come from the definition's defaults.
ui::Button& AddPrimaryButton(GameObject& parent, const PrimaryButtonDef& def) {
  return LabelledButton(parent, def, 0.42f);
}

ui::Button& AddSecondaryButton(GameObject& parent, const SecondaryButtonDef& def) {
  return LabelledButton(parent, def, 0.38f);
}

// One white round plate serves every tone through its tint. The icon is sized from the enlarged
// plate, unlike the text of a labelled button, so the two grow together: a 100-unit plate carries
// a 58-unit icon. No disabled sprite or colour is set here, so the ui:: defaults apply when it is
// switched off.
ui::Button& AddIconButton(GameObject& parent, const IconButtonDef& def) {
  const ui::Placed place = def.place.Or(IconButtonDef::kPlace);
  const Vec2 size = glm::max(place.size, Vec2(kMinTouch));
  return ui::AddButton(parent, {.place = {.anchors = place.anchors,
                                          .pivot = place.pivot,
                                          .position = place.position,
                                          .size = size,
                                          .name = place.name},
                                .sprite = sprites::kButtonRound,
                                .color = ToneColor(def.tone),
                                .type = ui::ImageType::Simple,
                                .icon = def.icon,
                                .iconSize = 0.58f * size,
                                .onClick = def.onClick});
}

// Only the popup style has its own sprite. Dark is the ordinary panel tinted to a translucent
// navy, and the other styles keep the art's own colours through a white tint.
ui::Image& AddPanel(GameObject& parent, const PanelDef& def) {
  const ui::Placed place = def.place.Or(PanelDef::kPlace);
  const bool dark = def.style == PanelStyle::Dark;
  return ui::AddPanel(parent, {.place = ui::Exactly(place),
                               .sprite = def.style == PanelStyle::Popup ? sprites::kPanelPopup : sprites::kPanel,
                               .color = dark ? Color::FromHex(0x1B2238, 0.82f) : kWhite});
}

// Stretched anchors with a zero size make it exactly as large as its parent, so the parent decides
// how much is darkened. Later siblings draw over it, so add it before the content that should stay
// bright.
ui::Image& AddDimmer(GameObject& parent, const DimmerDef& def) {
  return ui::AddPanel(parent, {.place = {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f), .name = def.name},
                               .sprite = sprites::kWhite,
                               .color = Color::FromHex(0x0B1020, def.alpha)});
}

// With a ribbon, the given place belongs to the ribbon and the label becomes its child. The label
// is still what is returned, so moving or hiding the whole title means going through the label's
// parent.
ui::Label& AddTitle(GameObject& parent, const TitleDef& def) {
  const ui::Placed place = def.place.Or(TitleDef::kPlace);
  GameObject* holder = &parent;
  if (def.ribbon) {
    // The ribbon is wider and taller than the text area to leave room for its ends and edges: a
    // 600 by 100 title gets a 760 by 140 ribbon.
    ui::Image& ribbon = ui::AddImage(parent, {.place = {.anchors = place.anchors,
                                                        .pivot = place.pivot,
                                                        .position = place.position,
                                                        .size = place.size + Vec2(160.0f, 40.0f),
                                                        .name = place.name + " Ribbon"},
                                              .sprite = sprites::kRibbon,
                                              .type = ui::ImageType::Sliced});
    holder = &ribbon.gameObject();
  }
  // On a ribbon the anchors, pivot and position must be relative to the ribbon, as using the given
  // place again would offset the text twice. The 12 units lift the text above the ribbon's middle.
  return ui::AddLabel(*holder, {.place = {.anchors = def.ribbon ? ui::anchor::kCenter : place.anchors,
                                          .pivot = def.ribbon ? Vec2(0.5f) : place.pivot,
                                          .position = def.ribbon ? Vec2(0.0f, 12.0f) : place.position,
                                          .size = place.size,
                                          .name = place.name},
                                .text = def.text,
                                .fontSize = def.fontSize,
                                .color = kWhite,
                                .outlineColor = kInk,
                                .outlineWidth = 0.11f});
}

// The ink colour is passed in either case; a width of zero is what leaves the outline off.
ui::Label& AddText(GameObject& parent, const TextDef& def) {
  const ui::Placed place = def.place.Or(TextDef::kPlace);
  return ui::AddLabel(parent, {.place = ui::Exactly(place),
                               .text = def.text,
                               .fontSize = def.fontSize,
                               .color = def.color,
                               .align = def.align,
                               .outlineColor = kInk,
                               .outlineWidth = def.outlined ? 0.08f : 0.0f,
                               .wrap = def.wrap});
}

std::string CoinText(const std::string& amount) { return coin_text::Leading(amount); }

// The bare pill without its amount, for callers that fill it themselves; AddCoinBalance builds on
// it.
ui::Image& AddBalancePill(GameObject& parent, const CoinBalanceDef& def) {
  const ui::Placed place = def.place.Or(CoinBalanceDef::kPlace);
  return ui::AddImage(parent, {.place = ui::Exactly(place),
                               .sprite = sprites::kPanel,
                               .color = Color::FromHex(0x1B2238, 0.72f),
                               .type = ui::ImageType::Sliced});
}

// The place is resolved here as well as in AddBalancePill, because the type size depends on the
// pill's height. Both start from the same definition, so they agree. The returned label is what to
// update when the balance changes; new text should go through CoinText as it does here.
ui::Label& AddCoinBalance(GameObject& parent, const CoinBalanceDef& def) {
  const ui::Placed place = def.place.Or(CoinBalanceDef::kPlace);
  ui::Image& pill = AddBalancePill(parent, def);
  // With stretched anchors the size is added to the parent's, so negative values are margins: a
  // 300 by 80 pill holds a 244 by 56 text area, with type of 44.
  return ui::AddLabel(pill.gameObject(), {.place = {.anchors = ui::anchor::kStretch,
                                                    .position = {6.0f, 0.0f},
                                                    .size = {-56.0f, -24.0f},
                                                    .name = "Amount"},
                                          .text = CoinText(def.amount),
                                          .fontSize = 0.55f * place.size.y,
                                          .color = kWhite,
                                          .outlineColor = kInk,
                                          .outlineWidth = 0.06f});
}

// The disc, the text and their offsets follow the pill's height, so it scales as one piece. At a
// height of 100 the disc is 70 across, and the text area is 130 narrower than the pill and shifted
// 55 to the right to clear it. The width must therefore be well over 1.3 times the height, or no
// room is left for the text.
ui::Image& AddWarning(GameObject& parent, const WarningDef& def) {
  const ui::Placed place = def.place.Or(WarningDef::kPlace);
  const Color red = ToneColor(Tone::Red);
  ui::Image& pill = ui::AddImage(parent, {.place = ui::Exactly(place),
                                          .sprite = sprites::kPanel,
                                          .color = red,
                                          .type = ui::ImageType::Sliced});
  const float disc = 0.7f * place.size.y;
  ui::Image& mark = ui::AddImage(pill.gameObject(), {.place = {.anchors = ui::anchor::kLeft,
                                                               .position = {0.6f * place.size.y, 0.0f},
                                                               .size = Vec2(disc),
                                                               .name = "Mark"},
                                                     .sprite = sprites::kCircle,
                                                     .color = kWhite});
  // The exclamation mark takes the pill's red, so it looks cut out of the white disc.
  ui::AddLabel(mark.gameObject(), {.place = {.size = Vec2(disc), .name = "Bang"}, .text = "!", .fontSize = 0.8f * disc,
                                   .color = red});
  ui::AddLabel(pill.gameObject(), {.place = {.anchors = ui::anchor::kStretch,
                                             .position = {0.55f * place.size.y, 0.0f},
                                             .size = {-1.3f * place.size.y, -20.0f},
                                             .name = "Text"},
                                   .text = def.text,
                                   .fontSize = 0.3f * place.size.y,
                                   .color = kWhite,
                                   .outlineColor = kInk,
                                   .outlineWidth = 0.06f});
  return pill;
}

// Returns the fill, not the track, so a caller shows progress by changing its fillAmount. The fill
// keeps its full size and is revealed horizontally, so its shape is not squeezed at low values.
ui::Image& AddProgressBar(GameObject& parent, const ProgressBarDef& def) {
  const ui::Placed place = def.place.Or(ProgressBarDef::kPlace);
  ui::Image& track = ui::AddImage(parent, {.place = ui::Exactly(place),
                                           .sprite = sprites::kBarTrack,
                                           .type = ui::ImageType::Sliced});
  // The margin follows the height on both axes: a bar 50 high has 7 units around the fill, which
  // makes the fill 14 smaller each way.
  const float inset = 0.14f * place.size.y;
  return ui::AddImage(track.gameObject(), {.place = {.anchors = ui::anchor::kStretch,
                                                     .size = Vec2(-2.0f * inset),
                                                     .name = "Fill"},
                                           .sprite = sprites::kBarFill,
                                           .color = def.fillColor,
                                           .type = ui::ImageType::Filled,
                                           .fillMethod = ui::FillMethod::Horizontal,
                                           .fillAmount = def.fill});
}

// When it is not interactable the handle is left out with sprite -1 and a zero size, so it reads
// as a plain level bar. Otherwise the handle is twice the track's height but at least kMinTouch,
// keeping a thin track easy to grab.
ui::Slider& AddSlider(GameObject& parent, const SliderDef& def) {
  const ui::Placed place = def.place.Or(SliderDef::kPlace);
  return ui::AddSlider(parent, {.place = ui::Exactly(place),
                                .track = sprites::kBarTrack,
                                .fill = sprites::kBarFill,
                                .fillColor = def.fillColor,
                                .handle = def.interactable ? sprites::kSliderKnob : -1,
                                .handleSize = def.interactable ? Vec2(std::max(kMinTouch, 2.0f * place.size.y)) : Vec2(0.0f),
                                .value = def.value,
                                .interactable = def.interactable,
                                .onValueChanged = def.onValueChanged});
}

ui::Toggle& AddSwitch(GameObject& parent, const SwitchDef& def) {
  const ui::Placed place = def.place.Or(SwitchDef::kPlace);
  const Vec2 size = glm::max(place.size, Vec2(kMinTouch));
  // The same track sprite is used twice: grey as the background and green as the checkmark laid
  // over it, so showing the checkmark turns the whole track green.
  ui::Toggle& toggle = ui::AddToggle(parent, {.place = {.anchors = place.anchors,
                                                        .pivot = place.pivot,
                                                        .position = place.position,
                                                        .size = size,
                                                        .name = place.name},
                                              .background = sprites::kSwitchTrack,
                                              .backgroundColor = Color::FromHex(0xB8C0D0),
                                              .checkmark = sprites::kSwitchTrack,
                                              .checkmarkColor = Color::FromHex(0x3CC25A),
                                              .isOn = def.isOn,
                                              .onValueChanged = def.onValueChanged});
  toggle.graphic->gameObject().name = "On";
  const float knob = size.y * 0.84f;
  // The knob's centre sits half a height in from either end. A 160 by 80 switch puts it at 40 or
  // -40, and the 67.2-unit knob then has 6.4 units of track around its outer side.
  const Vec2 knobAt{(def.isOn ? 0.5f : -0.5f) * (size.x - size.y), 0.0f};
  ui::Image& knobImage = ui::AddImage(toggle.gameObject(), {.place = {.position = knobAt, .size = Vec2(knob), .name = "Knob"},
                                                            .sprite = sprites::kSwitchKnob});
  // Without the animation the caller drives the look. The green layer is enabled and set by its
  // alpha alone, so it can be faded, and clearing graphic stops the toggle from controlling it. No
  // listener is added either, so the caller must move the knob and fade the layer, found as the
  // children "Knob" and "On".
  if (!def.animateKnob) {
    toggle.graphic->SetEnabled(true);
    toggle.graphic->color.a = def.isOn ? 1.0f : 0.0f;
    toggle.graphic = nullptr;
    return toggle;
  }
  // Must match the offset in knobAt, or the first flip would leave the knob at a different spot
  // from where it was built.
  const float travel = 0.5f * (size.x - size.y);
  // The distance is captured by value because the listener outlives this call, and the knob
  // through a Ref that is tested first, since its object may be gone by then. The starting
  // position was set directly, so nothing slides when the switch is built.
  toggle.onValueChanged.AddListener([knob = Ref<ui::RectTransform>(knobImage.rectTransform()), travel](bool on) {
    if (knob) ui::DOAnchorPosX(*knob, on ? travel : -travel, kKnobSeconds)->SetIgnoreTimeScale();
  });
  return toggle;
}

}  // namespace velto::uikit
