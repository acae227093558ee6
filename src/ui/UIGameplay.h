#pragma once
// UIGameplay: the HUD in play, the level caption and a bar filling with the ball's
// progress towards the finish (the game manager's value, 0 outside play).
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace velto {

class UIGameplay final : public Component {
 public:
  Ref<ui::Label> level;
  Ref<ui::Image> fillProgress;

  void EnableUI();
  void Update() override;
};

}  // namespace velto
