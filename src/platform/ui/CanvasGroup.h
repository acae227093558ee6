#pragma once
// CanvasGroup: one alpha and two switches for a whole subtree (a screen fading in).
// Rules: alphas of nested groups multiply, and multiply every graphic's own alpha.
// interactable false makes every selectable below it ignore the pointer (and show its
// disabled tint); ignoreInput makes everything below it Ignore (InputFilter.h), so
// presses go through the subtree as if it were not there.
#include "platform/Component.h"

namespace velto::ui {

class CanvasGroup final : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool ignoreInput = false;
};

}  // namespace velto::ui
