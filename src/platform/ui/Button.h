#pragma once
// Button: clicks on release over itself while interactable (a press that slides off
// and is released elsewhere is no click). onClick listeners run in order.
#include "platform/ui/Selectable.h"
#include "platform/ui/UIAction.h"

namespace velto::ui {

class Button final : public Selectable {
 public:
  Action<> onClick;

  void OnPointerClick(const PointerEvent&) override;
};

}  // namespace velto::ui
