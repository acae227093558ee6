#pragma once
// SkinButton: one cell of the skin shop. Its toggle puts the skin on (interactable only
// while the skin is owned); its lock overlay shows while the skin is not owned.
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/ui/Toggle.h"

namespace velto {

class SkinButton final : public Component {
 public:
  int skinID = 0;                       // the cell's skin index, set by the shop's set-up
  Ref<ui::Toggle> selectedSkinToggle;   // on for the skin in use
  Ref<GameObject> locked;               // the lock overlay

  // Marks the cell's skin owned and stores the skin list.
  void UnlockSkin();
};

}  // namespace velto
