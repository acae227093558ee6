/*
 * Turns presses and interactability into a tint, a scale and a sprite. The pointer handlers record
 * the press and set the scale at once, while Update picks the wanted colour and moves the shown
 * tint towards it. Interactability is worked out anew on each call by walking up the parents, so a
 * switched CanvasGroup shows at the next Update.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace velto::ui {

namespace {

// Clamping the difference makes each channel land exactly on its target: a 0.016 s frame with
// fadeSeconds 0.08 gives a step of 0.2.
Color Toward(Color from, Color to, float step) {
  auto move = [step](float a, float b) { return a + std::clamp(b - a, -step, step); };
  return {move(from.r, to.r), move(from.g, to.g), move(from.b, to.b), move(from.a, to.a)};
}

}  // namespace

bool Selectable::IsInteractable() const {
  if (!interactable_) return false;
  for (const Transform* t = &transform(); t; t = t->parent())
    if (const auto* group = t->gameObject().GetComponent<CanvasGroup>(); group && !group->interactable) return false;
  return true;
}

void Selectable::OnPointerDown(const PointerEvent&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  if (auto* rect = gameObject().GetComponent<RectTransform>()) rect->SetFeedbackScale(pressedScale);
}

void Selectable::OnPointerUp(const PointerEvent&) {
  pressed_ = false;
  if (auto* rect = gameObject().GetComponent<RectTransform>()) rect->SetFeedbackScale(1.0f);
}

void Selectable::Update() {
  Graphic* target = targetGraphic.Get();
  if (!target) return;
  const bool on = IsInteractable();
  ShowSprite(on);
  const Color wanted = !on ? disabledColor : pressed_ ? pressedColor : normalColor;
  const float dt = scene().time().unscaledDeltaTime();
  // A full change of any channel takes fadeSeconds.
  shownTint_ = fadeSeconds > 0.0f ? Toward(shownTint_, wanted, dt / fadeSeconds) : wanted;
  target->SetTint(shownTint_);
}

void Selectable::ShowSprite(bool interactable) {
  auto* image = dynamic_cast<Image*>(targetGraphic.Get());
  if (!image || disabledSprite < 0) return;
  // The own sprite is saved only on the change to disabled; later frames already show
  // disabledSprite and must not save that.
  if (!interactable && image->sprite != disabledSprite) {
    ownSprite_ = image->sprite;
    image->sprite = disabledSprite;
  } else if (interactable && image->sprite == disabledSprite && ownSprite_ >= 0) {
    image->sprite = ownSprite_;
  }
}

// A disabled handler hears no release, so the press is undone here.
void Selectable::OnDisable() {
  pressed_ = false;
  if (auto* rect = gameObject().GetComponent<RectTransform>()) rect->SetFeedbackScale(1.0f);
}

}  // namespace velto::ui
