/*
 * Turns a pointer click into onClick, dropped while not interactable.
 */
#include "platform/ui/Button.h"

namespace velto::ui {

void Button::OnPointerClick(const PointerEvent&) {
  if (IsInteractable()) onClick.Invoke();
}

}  // namespace velto::ui
