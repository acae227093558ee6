#pragma once
// ToggleGroup: toggles of which at most one is on.
// Rules: see Toggle.h. Members are kept in the order they joined; a destroyed toggle
// leaves its group.
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"

namespace velto::ui {

class Toggle;

class ToggleGroup final : public Component {
 public:
  bool allowSwitchOff = false;

  // The first member that is on, or null.
  Toggle* ActiveToggle() const;
  bool AnyTogglesOn() const { return ActiveToggle() != nullptr; }
  void SetAllTogglesOff();
  const std::vector<Ref<Toggle>>& toggles() const { return toggles_; }

 private:
  friend class Toggle;
  void Join(Toggle& toggle);
  void Leave(Toggle& toggle);
  // Turns every other member off, each with its change action.
  void TurnOthersOff(Toggle& on);
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace velto::ui
