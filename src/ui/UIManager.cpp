#include "ui/UIManager.h"

#include "core/GameManager.h"
#include "platform/Application.h"
#include "services/Chronos.h"

namespace velto {

void UIManager::UIState(UISTATE state, float duration) {
  if (auto* gm = GameManager::Instance(); gm && gm->environment) gm->environment->SetActive(true);
  if (raycast) raycast->SetActive(true);
  Ref<UIManager> self(this);
  Chronos::WaitOnRealtimeSecond(
      [self, state] {
        if (self) self->RunStateAction(state);
      },
      duration);
}

void UIManager::RunStateAction(UISTATE state) {
  if (state == UISTATE::INGAME || state == UISTATE::WIN || state == UISTATE::LOSE)
    Application::Current().time().SetTimeScale(1.0f);
  currState = state;
  ++stateChanges_;
  if (raycast) raycast->SetActive(false);
}

}  // namespace velto
