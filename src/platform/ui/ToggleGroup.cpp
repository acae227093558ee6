/*
 * Holds each joined toggle once and switches members through Toggle::SetIsOn, so their graphics
 * and change actions follow.
 */
#include "platform/ui/ToggleGroup.h"

#include <algorithm>

#include "platform/ui/Toggle.h"

namespace velto::ui {

Toggle* ToggleGroup::ActiveToggle() const {
  for (const Ref<Toggle>& t : toggles_)
    if (t && t->isOn()) return t.Get();
  return nullptr;
}

// Turns the last one off even when allowSwitchOff is false, which only stops clicks.
void ToggleGroup::SetAllTogglesOff() {
  const auto members = toggles_;  // change actions may leave or join
  for (const Ref<Toggle>& t : members)
    if (t) t->SetIsOn(false);
}

void ToggleGroup::Join(Toggle& toggle) {
  if (std::none_of(toggles_.begin(), toggles_.end(), [&](const Ref<Toggle>& t) { return t == &toggle; }))
    toggles_.emplace_back(&toggle);
}

void ToggleGroup::Leave(Toggle& toggle) {
  // Also drops references that have gone null.
  std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return !t || t == &toggle; });
}

void ToggleGroup::TurnOthersOff(Toggle& on) {
  const auto members = toggles_;
  for (const Ref<Toggle>& t : members)
    if (t && t.Get() != &on) t->SetIsOn(false);
}

}  // namespace velto::ui
