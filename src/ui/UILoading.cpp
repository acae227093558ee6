#include "ui/UILoading.h"

#include "platform/GameObject.h"
#include "platform/ui/UITweens.h"
#include "services/Texts.h"

namespace velto {

void UILoading::Start() {
  anim = gameObject().GetComponent<Animator>();
  StartRoutine(LoadingText());
  if (loadingBar) loadingBar->SetValue(0.0f);
}

void UILoading::AddLoadingBar(float value) {
  currValue += value;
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
      if (loading) loading->text = PlayerText("loading.text") + dots;
      co_await WaitForSeconds{kDotSeconds};
    }
  }
}

}  // namespace velto
