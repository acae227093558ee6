/*
 * Runs a stage change as a chain of awaited steps. CoverAndRebuild raises the input blocker,
 * closes the background and awaits the stage load; the calling routine then switches the state,
 * fades the logo and hands over to Uncover, which opens the view and deactivates the object. Tween
 * callbacks hold a Ref to the screen and test it, since it may be gone when they fire.
 */
#include "ui/UITransition.h"

#include "core/GameManager.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/ui/UITweens.h"
#include "platform/Tween.h"
#include "ui/LevelStartEvent.h"
#include "ui/UIManager.h"

namespace velto {

// The order of the argument types picks the routine, and it is swapped on the way in: (bool,
// float) here calls the (float, bool) routine, which ends in the menu.
void UITransition::StartTransition(bool loadstage, float delay) { StartRoutine(_StartTransition(delay, loadstage)); }

void UITransition::StartTransition(float delay, bool retry) { StartRoutine(_StartTransition(retry, delay)); }

void UITransition::StartTransition(UISTATE state) { StartRoutine(_StartTransition(state)); }

// The background's own disc fills the cover's window: clear while the frame moves, so the
// window shows what is behind, filled once the frame has closed.
void UITransition::SetWindowFilled(bool filled) {
  if (!background) return;
  // A fade still running on the background would overwrite the alpha set next.
  ui::DOKill(*background);
  background->color.a = filled ? 1.0f : 0.0f;
}

void UITransition::FadeLogo(float alpha, float seconds) {
  if (logo) ui::DOFade(*logo, alpha, seconds)->SetIgnoreTimeScale();
}

TimedRoutine UITransition::CoverAndRebuild(float delay, bool next) {
  UIManager::Instance()->RaycastTarget(true);
  co_await WaitForSecondsRealtime{delay};
  if (background) {
    Transform& cover = background->transform();
    cover.SetLocalScale(Vec3(kOpenScale));
    SetWindowFilled(false);
    Ref<UITransition> self(this);
    DOScale(cover, 1.0f, kCoverSeconds)->SetIgnoreTimeScale().OnComplete([self] {
      if (!self) return;
      self->SetWindowFilled(true);
      if (!self->logo) return;
      self->FadeLogo(1.0f, kLogoInSeconds);
      DOPunchScale(self->logo->transform(), Vec3(0.4f), kLogoInSeconds, 10, 1.0f)->SetIgnoreTimeScale();
    });
  }
  // The cover closes at 0.3 s and the logo is in 0.2 s later, so this wait of 0.5 s ends about
  // when the logo pop does.
  co_await WaitForSecondsRealtime{kClosedWait};
  // Building a stage waits for physics steps, which a paused game never takes; behind the
  // closed cover the game runs again so the rebuild cannot hang.
  Time& time = Application::Current().time();
  if (time.timeScale() == 0.0f) time.SetTimeScale(1.0f);
  co_await GameManager::Instance()->LoadLevel(next);
}

void UITransition::Uncover(std::function<void()> opened) {
  Ref<UITransition> self(this);
  // Serves both ways out: called at once without a background, otherwise when the growing ends.
  auto finish = [self, opened = std::move(opened)] {
    if (!self) return;
    self->gameObject().SetActive(false);
    if (opened) opened();
  };
  if (!background) {
    finish();
    return;
  }
  SetWindowFilled(false);
  DOScale(background->transform(), kOpenScale, kCoverSeconds)->SetIgnoreTimeScale().OnComplete(std::move(finish));
}

TimedRoutine UITransition::_StartTransition(float delay, bool loadstage) {
  co_await CoverAndRebuild(delay, !loadstage);
  UIManager::Instance()->UIState(UISTATE::MENU, 0);
  FadeLogo(0.0f, kLogoOutSeconds);
  // The logo takes 0.3 s to fade but the cover starts to grow after 0.1 s, so the two overlap.
  co_await WaitForSecondsRealtime{kOpenWait};
  Uncover(nullptr);
}

TimedRoutine UITransition::_StartTransition(bool retry, float delay) {
  co_await CoverAndRebuild(delay, !retry);
  UIManager::Instance()->UIState(UISTATE::INGAME, 0);
  FadeLogo(0.0f, kLogoOutSeconds);
  co_await WaitForSecondsRealtime{kOpenWait};
  // The new attempt starts only once the cover is fully open.
  Uncover([] {
    SendLevelStartEvent();
    GameManager::Instance()->run().StartPlay();
  });
}

TimedRoutine UITransition::_StartTransition(UISTATE state) {
  UIManager::Instance()->RaycastTarget(true);
  if (background) ui::DOFade(*background, 1.0f, kCoverSeconds)->SetIgnoreTimeScale();
  // Waits out the fade-in, so the state switches behind an opaque disc.
  co_await WaitForSecondsRealtime{kCoverSeconds};
  UIManager::Instance()->UIState(state, 0);
  if (!background) {
    // Without a background there is no fade-out whose end could hide the screen.
    gameObject().SetActive(false);
    co_return;
  }
  Ref<UITransition> self(this);
  ui::DOFade(*background, 0.0f, kCoverSeconds)->SetIgnoreTimeScale().OnComplete([self] {
    if (self) self->gameObject().SetActive(false);
  });
}

}  // namespace velto
