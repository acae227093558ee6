#pragma once
// UILeave: the quit prompt that the back key opens on the main menu. Cancel (also the
// back key while it shows) returns to the menu; Confirm quits the game. Every setting and
// coin is already on disk by then: each profile change is saved when it is made.
#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/ui/Button.h"

namespace velto {

class UILeave final : public Component {
 public:
  static constexpr float kCloseDelay = 0.33f;

  Ref<Animator> anim;
  Ref<ui::Button> cancel;
  Ref<ui::Button> confirm;

  void Start() override;
  void OnEnable() override;
  void Cancel();
  void Confirm();
  void AnimationDone();
};

}  // namespace velto
