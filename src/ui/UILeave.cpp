/*
 * Plays the quit prompt's closing animation while UIManager's delayed switch to the menu runs, or
 * quits the application at once.
 */
#include "ui/UILeave.h"

#include "platform/Application.h"
#include "ui/ButtonFeedback.h"
#include "ui/UIManager.h"

namespace velto {

void UILeave::Start() {
  anim = gameObject().GetComponent<Animator>();
  if (cancel) cancel->onClick.AddListener([this] { Cancel(); });
  if (confirm) confirm->onClick.AddListener([this] { Confirm(); });
}

void UILeave::OnEnable() {
  // AnimationDone may have left the animator off, so each showing turns it back on.
  if (anim) anim->SetEnabled(true);
}

void UILeave::Cancel() {
  ButtonFeedback::Press(SFX::DECLINE);
  if (anim) {
    anim->SetEnabled(true);
    anim->Play("Close");
  }
  UIManager::Instance()->UIState(UISTATE::MENU, kCloseDelay);
}

void UILeave::Confirm() { Application::Current().device().Quit(); }

void UILeave::AnimationDone() {
  if (anim) anim->SetEnabled(false);
}

}  // namespace velto
