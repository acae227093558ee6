#pragma once
// UIManager: the screen manager. Every change of screen goes through UIState: the input
// blocker goes up at once and, after the given real-time delay, the state's action runs
// and the state is recorded. The screens themselves arrive with the screen work; until
// then the actions set the time scale their states need and record the state.
#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "services/SceneSingleton.h"

namespace velto {

enum class UISTATE : int {
  MENU, LEAVE, SONGSELECT, INGAME, SETTINGS, WIN, LOSE, SHOP, PAUSE, REVIVE, PRESTIGE, PROGRESS_SKIN, DAILY,
};

class UIManager final : public SceneSingleton<UIManager> {
 public:
  Ref<GameObject> raycast;        // the input blocker
  Ref<GameObject> challengeDone;  // popup for a completed daily challenge
  Ref<Animator> curvedWorld;
  UISTATE currState = UISTATE::MENU;

  void UIState(UISTATE state, float duration);
  // How many state actions have run (the last one decided currState).
  int stateChanges() const { return stateChanges_; }

 private:
  void RunStateAction(UISTATE state);
  int stateChanges_ = 0;
};

}  // namespace velto
