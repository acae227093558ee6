#pragma once
// UiKit: the game's styled UI pieces. Every screen is built from these, so all of them
// share one look: bright rounded buttons with a darker rim, cream popups, outlined white
// titles, coin amounts with the coin sprite. Sizes are reference pixels (1080 x 1920);
// every touch target is at least kMinTouch on its short side.
// Rules: fields keep the order of the struct (the placement first, ui/Placement.h); each
// builder returns the piece's main component, its parts are children with the names given
// below.
#include <functional>
#include <string>

#include "content/Sprites.h"
#include "platform/ui/UIBuilders.h"

namespace velto::uikit {

inline constexpr float kMinTouch = 120.0f;

enum class Tone { Green, Blue, Orange, Red, Grey };

// The sprite of a button of this tone.
int ButtonSprite(Tone tone);

struct PrimaryButtonDef {
  static inline const ui::Placed kPlace{.anchors = ui::anchor::kBottom, .position = {0.0f, 300.0f},
                                        .size = {640.0f, 200.0f}, .name = "Button"};
  ui::Placement place;
  std::string text;
  Tone tone = Tone::Green;
  int icon = -1;  // drawn left of the text
  std::function<void()> onClick;
};
// The big action of a screen ("Play", "Continue"): a "Text" child, an "Icon" child if asked.
ui::Button& AddPrimaryButton(GameObject& parent, const PrimaryButtonDef& def);

struct SecondaryButtonDef {
  static inline const ui::Placed kPlace{.anchors = ui::anchor::kBottom, .position = {0.0f, 120.0f},
                                        .size = {440.0f, 150.0f}, .name = "Button"};
  ui::Placement place;
  std::string text;
  Tone tone = Tone::Blue;
  int icon = -1;
  std::function<void()> onClick;
};
// A smaller labelled button ("No thanks", "Claim").
ui::Button& AddSecondaryButton(GameObject& parent, const SecondaryButtonDef& def);

struct IconButtonDef {
  static inline const ui::Placed kPlace{.anchors = ui::anchor::kTopRight, .position = {-110.0f, -110.0f},
                                        .size = {150.0f, 150.0f}, .name = "Button"};
  ui::Placement place;
  int icon = sprites::kIconSettings;
  Tone tone = Tone::Blue;
  std::function<void()> onClick;
};
// A round button with an "Icon" child (settings, close, shop).
ui::Button& AddIconButton(GameObject& parent, const IconButtonDef& def);

enum class PanelStyle { Popup, Card, Dark };

struct PanelDef {
  static inline const ui::Placed kPlace{.size = {900.0f, 1000.0f}, .name = "Panel"};
  ui::Placement place;
  PanelStyle style = PanelStyle::Popup;
};
// A rounded panel that takes the presses on it.
ui::Image& AddPanel(GameObject& parent, const PanelDef& def);

struct DimmerDef {
  float alpha = 0.6f;
  std::string name = "Dimmer";
};
// A full-screen dark veil behind a popup; it takes every press.
ui::Image& AddDimmer(GameObject& parent, const DimmerDef& def = {});

struct TitleDef {
  static inline const ui::Placed kPlace{.anchors = ui::anchor::kTop, .position = {0.0f, -260.0f},
                                        .size = {900.0f, 150.0f}, .name = "Title"};
  ui::Placement place;
  std::string text;
  float fontSize = 110.0f;
  bool ribbon = false;  // on a banner
};
// A big outlined title; with ribbon, on a banner.
ui::Label& AddTitle(GameObject& parent, const TitleDef& def);

struct TextDef {
  static inline const ui::Placed kPlace{.size = {800.0f, 90.0f}, .name = "Text"};
  ui::Placement place;
  std::string text;
  float fontSize = 64.0f;
  Color color = Color::FromHex(0xFFFFFF);
  bool outlined = true;
  ui::TextAlign align = ui::TextAlign::Center;
  bool wrap = false;  // for sentences: their lines break to fit before the text shrinks
};
// Body text: white with a dark outline (readable over the stage), or dark on a panel.
ui::Label& AddText(GameObject& parent, const TextDef& def);

struct CoinBalanceDef {
  static inline const ui::Placed kPlace{.anchors = ui::anchor::kTopLeft, .pivot = {0.0f, 0.5f},
                                        .position = {40.0f, -110.0f}, .size = {380.0f, 120.0f},
                                        .name = "Coins"};
  ui::Placement place;
  std::string amount = "0";  // the label reads the coin icon and this
};
// A dark pill with the coin sprite and the amount; the label child is "Amount".
ui::Label& AddCoinBalance(GameObject& parent, const CoinBalanceDef& def);
// The dark pill behind every coin balance, placed as the def says (its amount is not used).
ui::Image& AddBalancePill(GameObject& parent, const CoinBalanceDef& def);
// The text a coin label shows for an amount that is already formatted.
std::string CoinText(const std::string& amount);

struct WarningDef {
  static inline const ui::Placed kPlace{.anchors = ui::anchor::kTop, .position = {0.0f, -600.0f},
                                        .size = {880.0f, 130.0f}, .name = "Warning"};
  ui::Placement place;
  std::string text;
};
// A red pill with a white "!" disc at its left end and the text beside it, for a problem
// the player should know about (it takes no presses).
ui::Image& AddWarning(GameObject& parent, const WarningDef& def);

struct ProgressBarDef {
  static inline const ui::Placed kPlace{.anchors = ui::anchor::kTop, .position = {0.0f, -200.0f},
                                        .size = {760.0f, 64.0f}, .name = "ProgressBar"};
  ui::Placement place;
  float fill = 0.0f;
  Color fillColor = Color::FromHex(0x46D160);
};
// A rounded bar; returns the "Fill" image (fill amount 0..1, horizontal).
ui::Image& AddProgressBar(GameObject& parent, const ProgressBarDef& def);

struct SliderDef {
  static inline const ui::Placed kPlace{.size = {700.0f, 64.0f}, .name = "Slider"};
  ui::Placement place;
  float value = 0.0f;
  bool interactable = true;
  Color fillColor = Color::FromHex(0x46D160);
  std::function<void(float)> onValueChanged;
};
// A rounded slider 0..1 with a knob when interactable (a loading bar when not).
ui::Slider& AddSlider(GameObject& parent, const SliderDef& def);

struct SwitchDef {
  static inline const ui::Placed kPlace{.size = {220.0f, 120.0f}, .name = "Switch"};
  ui::Placement place;
  bool isOn = true;
  bool animateKnob = true;  // false when the screen moves the knob and fades the track itself
  std::function<void(bool)> onValueChanged;
};
// An on/off switch: grey track, a green "On" child shown while on, a "Knob" child that
// slides to the side of the value when it changes. Without animateKnob the screen does
// both: the knob stays where it is put and "On" is a plain image whose alpha is the value.
ui::Toggle& AddSwitch(GameObject& parent, const SwitchDef& def);

}  // namespace velto::uikit
