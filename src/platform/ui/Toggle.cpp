/*
 * Set is the one place the value changes: it stores the value, shows or hides the graphic, turns
 * the group's others off and then notifies.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/ToggleGroup.h"

namespace velto::ui {

void Toggle::SetIsOn(bool on) { Set(on, true); }

// Silent for this toggle only: others that its group turns off still run their change actions.
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
  if (on == isOn_) return;
  isOn_ = on;
  ShowGraphic();
  if (on && group_) group_->TurnOthersOff(*this);
  if (notify) onValueChanged.Invoke(on);
}

void Toggle::SetGroup(ToggleGroup* group) {
  if (group_) group_->Leave(*this);
  group_ = group;
  if (!group) return;
  group->Join(*this);
  if (isOn_) group->TurnOthersOff(*this);
}

void Toggle::OnPointerClick(const PointerEvent&) {
  if (!IsInteractable()) return;
  if (isOn_ && group_ && !group_->allowSwitchOff) return;
  SetIsOn(!isOn_);
}

void Toggle::OnEnable() { ShowGraphic(); }

void Toggle::OnDestroy() {
  if (group_) group_->Leave(*this);
}

void Toggle::ShowGraphic() const {
  if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
}

}  // namespace velto::ui
