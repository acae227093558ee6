/*
 * Keeps the boot's loading screen moving with a tweened bar and a routine that cycles the dots,
 * then closes and hides it.
 */
#include "ui/UILoading.h"

#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/ui/UITweens.h"
#include "services/Texts.h"

namespace velto {

void UILoading::Start() {
  anim = gameObject().GetComponent<Animator>();
  StartRoutine(LoadingText());
  if (loadingBar) loadingBar->SetValue(0.0f);
}

void UILoading::LateUpdate() {
  // drawn_ starts with a bar of -1, which a bar at 0 does not match, so the first frame is drawn.
  const Look look = CurrentLook();
  if (look == drawn_) Application::Current().KeepLastPicture();
  drawn_ = look;
}

UILoading::Look UILoading::CurrentLook() const {
  Look look;
  if (loadingBar) look.bar = loadingBar->value();
  if (loading) look.text = loading->text;
  // The bar sits in the content the closing scales.
  if (loadingBar && loadingBar->transform().parent()) look.scale = loadingBar->transform().parent()->localScale();
  return look;
}

void UILoading::AddLoadingBar(float value) {
  currValue += value;
  // With 0.6 reached, a step of 0.3 makes currValue 0.9 and the tween's target 1.2.
  if (loadingBar) ui::DOValue(*loadingBar, currValue + value, kBarSeconds);
}

void UILoading::FadeAnimation() { StartRoutine(_FadeAnimation()); }

TimedRoutine UILoading::_FadeAnimation() {
  if (anim) anim->Play("Close");
  co_await WaitForSeconds{kCloseSeconds};
  gameObject().SetActive(false);
}

TimedRoutine UILoading::LoadingText() {
  static constexpr const char* kDots[] = {"", ".", "..", "..."};
  for (;;) {
    for (const char* dots : kDots) {
      // The text is built afresh for each step, so dots do not pile up.
      if (loading) loading->text = PlayerText("loading.text") + dots;
      co_await WaitForSeconds{kDotSeconds};
    }
  }
}

}  // namespace velto
