#pragma once
// Toggle: an on/off switch.
// Rules: a click while interactable flips it. onValueChanged runs only when the value
// changes, also when code sets it (SetIsOnWithoutNotify changes it silently). Its graphic
// (a check mark, a lit background) shows at full alpha when on and hides when off. In a
// group, turning one toggle on turns the others off, each with its own change action
// (false); a toggle that is on cannot be clicked off unless the group allows switching off.
#include "platform/Ref.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIAction.h"

namespace velto::ui {

class ToggleGroup;

class Toggle final : public Selectable {
 public:
  Ref<Graphic> graphic;
  Action<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  ToggleGroup* group() const { return group_.Get(); }
  // Joins a group (null leaves it); joining while on turns the group's others off.
  void SetGroup(ToggleGroup* group);

  void OnPointerClick(const PointerEvent&) override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void Set(bool on, bool notify);
  void ShowGraphic() const;
  bool isOn_ = false;
  Ref<ToggleGroup> group_;
};

}  // namespace velto::ui
