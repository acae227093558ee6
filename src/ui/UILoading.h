#pragma once
// UILoading: the loading screen of the boot. The boot advances its bar in fixed steps;
// a "Loading" text cycles its dots every 3 s of scaled time while the screen is up; the
// closing plays the "Close" state and hides the screen 0.67 s later.
// Rule: the bar runs one step ahead of the accumulated value (each step tweens it to the
// new total plus the step once more), so it is full before the last steps arrive.
#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"

namespace velto {

class UILoading final : public Component {
 public:
  static constexpr float kBarSeconds = 0.3f;
  static constexpr float kDotSeconds = 0.75f;
  static constexpr float kCloseSeconds = 0.67f;

  Ref<Animator> anim;
  Ref<ui::Label> loading;
  Ref<ui::Slider> loadingBar;
  float currValue = 0.0f;

  void Start() override;
  void AddLoadingBar(float value);
  void FadeAnimation();
  TimedRoutine _FadeAnimation();
  TimedRoutine LoadingText();
};

}  // namespace velto
