#include "ui/UIManager.h"

#include "core/GameManager.h"
#include "gameplay/LevelController.h"
#include "platform/Application.h"
#include "services/AudioManager.h"
#include "services/Chronos.h"

namespace velto {

namespace {
void Show(const Ref<GameObject>& screen, bool active) {
  if (screen) screen->SetActive(active);
}
void SetTimeScale(float scale) { Application::Current().time().SetTimeScale(scale); }
}  // namespace

void UIManager::UIState(UISTATE state, float duration) {
  if (auto* gm = GameManager::Instance(); gm && gm->environment) gm->environment->SetActive(true);
  RaycastTarget(true);
  Ref<UIManager> self(this);
  Chronos::WaitOnRealtimeSecond(
      [self, state] {
        if (self) self->RunStateAction(state);
      },
      duration);
}

void UIManager::RaycastTarget(bool act) { Show(raycast, act); }

void UIManager::RunStateAction(UISTATE state) {
  switch (state) {
    case UISTATE::MENU:
      Show(mainMenu, true);
      for (auto* screen : {&loadingScreen, &leave, &gameplay, &settings, &win, &shop, &lose, &prestige, &progressSkin, &daily})
        Show(*screen, false);
      break;
    case UISTATE::LEAVE:
      Show(mainMenu, false);
      Show(leave, true);
      break;
    case UISTATE::INGAME:
      SetTimeScale(1.0f);
      for (auto* screen : {&win, &lose, &mainMenu}) Show(*screen, false);
      Show(gameplay, true);
      Show(revive, false);
      break;
    case UISTATE::SETTINGS: Show(settings, true); break;
    case UISTATE::WIN:
      SetTimeScale(1.0f);
      Show(gameplay, false);
      Show(win, true);
      Show(lose, false);
      break;
    case UISTATE::LOSE:
      Show(lose, true);
      SetTimeScale(1.0f);
      for (auto* screen : {&gameplay, &revive, &win}) Show(*screen, false);
      break;
    case UISTATE::SHOP:
      Show(shop, true);
      Show(mainMenu, false);
      break;
    case UISTATE::REVIVE:
      Show(gameplay, false);
      Show(revive, true);
      break;
    case UISTATE::PRESTIGE: Show(prestige, true); break;
    case UISTATE::PROGRESS_SKIN:
      Show(progressSkin, true);
      Show(win, false);
      break;
    case UISTATE::DAILY:
      Show(daily, true);
      for (auto* screen : {&mainMenu, &win, &lose, &progressSkin}) Show(*screen, false);
      break;
    case UISTATE::SONGSELECT:
    case UISTATE::PAUSE: break;
  }
  currState = state;
  ++stateChanges_;
  RaycastTarget(false);
}

void UIManager::SetActiveTutorial(bool act) {
  auto* gm = GameManager::Instance();
  // The control tutorial comes before the first three plays only.
  if (gm->TutorialCount() > 2) {
    UIState(UISTATE::INGAME, 0);
    gm->IsGameplay = true;
    if (gm->LevelController) gm->LevelController->UnfreezeBall();
    AudioManager::Instance()->PlayBGM(true);
    return;
  }
  Show(mainMenu, false);
  Show(tutorial, act);
  if (act) return;
  AudioManager::Instance()->PlayBGM(true);
  UIState(UISTATE::INGAME, 0);
  gm->IsGameplay = true;
  gm->SetTutorialCount(gm->TutorialCount() + 1);
  if (gm->LevelController) gm->LevelController->UnfreezeBall();
}

}  // namespace velto
