#pragma once
// Selectable: the shared behaviour of buttons, toggles and sliders.
// Rules: a selectable reacts only while interactable (its own switch and every
// CanvasGroup above it). Pressed, it tints its target graphic with pressedColor and
// scales its object by pressedScale around the pivot; released, both return. Not
// interactable, the target shows disabledColor, and an Image target with a disabledSprite
// shows that sprite instead of its own (its own comes back with the switch). Tints fade in
// fadeSeconds of real time.
#include "platform/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandler.h"

namespace velto::ui {

class Selectable : public Component, public PointerHandler {
 public:
  Ref<Graphic> targetGraphic;
  Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
  Color pressedColor{0.82f, 0.82f, 0.86f, 1.0f};
  Color disabledColor{0.62f, 0.62f, 0.66f, 0.85f};
  float pressedScale = 0.94f;
  float fadeSeconds = 0.08f;
  int disabledSprite = -1;  // -1: a disabled target keeps its sprite

  bool interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  // Its own switch and those of the canvas groups above it.
  bool IsInteractable() const;
  bool IsPressed() const { return pressed_; }

  void OnPointerDown(const PointerEvent&) override;
  void OnPointerUp(const PointerEvent&) override;
  void Update() override;
  void OnDisable() override;

 private:
  void ShowSprite(bool interactable);

  bool interactable_ = true;
  bool pressed_ = false;
  int ownSprite_ = -1;
  Color shownTint_{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace velto::ui
