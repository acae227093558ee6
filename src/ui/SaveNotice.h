#pragma once
// SaveNotice: the menu's warning that progress cannot be saved, and why (the system's
// reason). It follows the preference store while the menu shows: a save that fails, or
// works again, changes the notice at once, also while the menu stays open. It acts only
// when the store's state changes (or the menu opens), never in between.
#include <string>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/ui/Label.h"

namespace velto {

class SaveNotice final : public Component {
 public:
  Ref<GameObject> panel;  // the warning, hidden while saves work
  Ref<ui::Label> text;    // what the warning says

  void OnEnable() override;
  void Update() override;

 private:
  void Show(bool failed, const std::string& reason);

  bool failed_ = false;
  std::string reason_;
};

}  // namespace velto
