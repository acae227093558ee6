#include "ui/UITutorial.h"

#include "services/AdsManager.h"
#include "services/Chronos.h"
#include "ui/ButtonFeedback.h"
#include "ui/UIManager.h"

namespace velto {

void UITutorial::Start() {
  if (btnClose) btnClose->onClick.AddListener(ButtonFeedback::Wrap(SFX::ACCEPT, "", [this] { SetActive(); }));
}

void UITutorial::OnEnable() { closing_ = false; }

// A second tap while the overlay closes would start play twice and count the tutorial twice.
void UITutorial::SetActive() {
  if (closing_) return;
  closing_ = true;
  Ref<UITutorial> self(this);
  Chronos::WaitOnRealtimeSecond(
      [self] {
        if (self) self->Hide();
      },
      kHideDelay);
  if (anim) anim->Play("Close");
}

void UITutorial::Hide() {
  UIManager::Instance()->SetActiveTutorial(false);
  AdsManager::Instance()->SendAdjustEvent(ADJUST_EVENT::COMPLETE_TUTORIAL);
}

}  // namespace velto
