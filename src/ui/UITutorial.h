#pragma once
// UITutorial: the control tutorial overlay shown before the first plays. Its close button
// plays the "Close" state and, 0.1 s of real time later, hands the player into play.
#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/ui/Button.h"

namespace velto {

class UITutorial final : public Component {
 public:
  static constexpr float kHideDelay = 0.1f;

  Ref<Animator> anim;
  Ref<ui::Button> btnClose;

  void Start() override;
  void OnEnable() override;
  void SetActive();
  void Hide();

 private:
  bool closing_ = false;
};

}  // namespace velto
