#pragma once
// Pieces the settings screen, the pause panel and the quit prompt share: the look of the
// three settings, a switch whose knob the screen moves to a given distance, and the pop
// in ("Open", on every showing) and "Close" of a popup card over a dimmer.
#include <array>
#include <string>

#include "content/UiKit.h"

namespace velto::content {

// Sound, music and vibration, in the order of the screens' switch records.
struct SettingLook {
  const char* caption;  // the object names; the words shown come from textKey
  const char* textKey;
  int icon;
  int offIcon;
  Color color;
};
const std::array<SettingLook, 3>& SettingLooks();

struct KnobSwitchDef {
  ui::Anchors anchors = ui::anchor::kCenter;
  Vec2 position{0.0f};
  float knobX = 30.0f;  // the knob rests this far either side of the centre
  std::string name = "Switch";
};
struct KnobSwitch {
  ui::Toggle* toggle = nullptr;
  ui::RectTransform* knob = nullptr;
  ui::Image* on = nullptr;  // the green track, faded in while on
};
// An on switch sized so that its knob sits exactly at +knobX (on) or -knobX (off).
KnobSwitch AddKnobSwitch(GameObject& parent, const KnobSwitchDef& def);

// A setting's icon, white on a disc of the setting's colour; returns the disc.
ui::Image& AddSettingDisc(GameObject& parent, const SettingLook& look, ui::Anchors anchors, Vec2 position, float size);

struct PopupAnimationDef {
  std::string card = "Card";
  std::string dimmer = "Dimmer";
  float dimmerAlpha = 0.6f;
  float closedDimmerAlpha = 0.0f;  // what the veil fades to when the card closes
};
// An animator on real time (the game may be paused) that pops the card in whenever the
// screen shows and shrinks it away on "Close".
void AddPopupAnimations(GameObject& root, const PopupAnimationDef& def = {});

}  // namespace velto::content
