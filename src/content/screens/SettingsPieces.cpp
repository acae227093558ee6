/*
 * Supplies the parts that popup screens assemble into their own layouts. The looks table gives
 * captions, icons and colours, the switch and disc builders add objects under a parent and hand
 * back pointers or references into it, and the animator finds its targets by name. Callers
 * therefore have to name their card and dimmer as the animation definition says.
 */
#include "content/screens/SettingsPieces.h"

#include "platform/Animator.h"

namespace velto::content {

const std::array<SettingLook, 3>& SettingLooks() {
  // Built on the first call and kept for the program's life, so callers may hold the returned
  // reference.
  static const std::array<SettingLook, 3> looks = {{
      {"Sound", "settings.sound", sprites::kIconSound, sprites::kIconSoundOff, Color::FromHex(0x3D8BFF)},
      {"Music", "settings.music", sprites::kIconMusic, sprites::kIconMusicOff, Color::FromHex(0xA55BF0)},
      {"Vibration", "settings.vibration", sprites::kIconVibration, sprites::kIconVibrationOff, Color::FromHex(0xFF9A1F)},
  }};
  return looks;
}

KnobSwitch AddKnobSwitch(GameObject& parent, const KnobSwitchDef& def) {
  // The kit's knob rests half the difference of width and height from the centre.
  const Vec2 size{uikit::kMinTouch + 2.0f * def.knobX, uikit::kMinTouch};
  ui::Toggle& toggle = uikit::AddSwitch(parent, {.place = {.anchors = def.anchors, .position = def.position,
                                                           .size = size, .name = def.name},
                                                 .isOn = true, .animateKnob = false});
  KnobSwitch pieces{.toggle = &toggle};
  Transform& t = toggle.transform();
  // The kit's parts are picked out by child name. If no child is called "Knob" or "On", that
  // pointer stays null.
  for (int i = 0; i < t.childCount(); ++i) {
    GameObject& child = t.GetChild(i).gameObject();
    if (child.name == "Knob") pieces.knob = child.GetComponent<ui::RectTransform>();
    if (child.name == "On") pieces.on = child.GetComponent<ui::Image>();
  }
  return pieces;
}

ui::Image& AddSettingDisc(GameObject& parent, const SettingLook& look, ui::Anchors anchors, Vec2 position, float size) {
  return ui::AddImage(parent, {.place = {.anchors = anchors, .position = position, .size = Vec2(size), .name = "Disc"},
                               .sprite = sprites::kCircle, .color = look.color});
}

void AddPopupAnimations(GameObject& root, const PopupAnimationDef& def) {
  auto* anim = root.AddComponent<Animator>();
  anim->unscaledTime = true;
  Animator::State open{.name = "Open"};
  // The card overshoots: from 0.6 it grows to 1.06 at 0.16 s, then settles at 1 by 0.26 s.
  open.tracks.push_back({.path = def.card, .property = Animator::Property::LocalScale,
                         .keys = {{0.0f, Vec3(0.6f, 0.6f, 1.0f)}, {0.16f, Vec3(1.06f, 1.06f, 1.0f)}, {0.26f, Vec3(1.0f)}}});
  open.tracks.push_back({.path = def.dimmer, .property = Animator::Property::Alpha,
                         .keys = {{0.0f, Vec3(0.0f)}, {0.2f, Vec3(def.dimmerAlpha)}}});
  Animator::State close{.name = "Close"};
  close.tracks.push_back({.path = def.card, .property = Animator::Property::LocalScale,
                          .keys = {{0.0f, Vec3(1.0f)}, {0.08f, Vec3(1.06f, 1.06f, 1.0f)}, {0.28f, Vec3(0.0f, 0.0f, 1.0f)}}});
  // Starts from the alpha at which "Open" ends, so the veil doesn't jump, and finishes at 0.28 s
  // together with the card's shrinking.
  close.tracks.push_back({.path = def.dimmer, .property = Animator::Property::Alpha,
                          .keys = {{0.0f, Vec3(def.dimmerAlpha)}, {0.28f, Vec3(def.closedDimmerAlpha)}}});
  anim->states.push_back(std::move(open));
  anim->states.push_back(std::move(close));
  anim->defaultState = "Open";
}

}  // namespace velto::content
