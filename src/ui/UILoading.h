#pragma once
// UILoading: the loading screen of the boot. The boot advances its bar in fixed steps;
// a "Loading" text cycles its dots every 3 s of scaled time while the screen is up; the
// closing plays the "Close" state and hides the screen 0.67 s later.
// Rule: the bar runs one step ahead of the accumulated value (each step tweens it to the
// new total plus the step once more), so it is full before the last steps arrive.
// While it is up it covers the whole view, so a frame in which its own look (bar, text,
// the closing's scale) stays as it was keeps the last picture instead of drawing again.
#include <string>

#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Transform.h"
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
  void LateUpdate() override;
  void AddLoadingBar(float value);
  void FadeAnimation();
  TimedRoutine _FadeAnimation();
  TimedRoutine LoadingText();

 private:
  struct Look {
    float bar = -1.0f;
    std::string text;
    Vec3 scale{0.0f};
    bool operator==(const Look&) const = default;
  };
  Look CurrentLook() const;

  Look drawn_;  // as of the last frame
};

}  // namespace velto
