#pragma once
// Folder ui/ (the screens) includes only ui/, core/, gameplay/, services/ and platform/.
// UIManager: the screen manager. It holds every screen and its component, records the
// screen state, and switches screens by state.
// Rules:
//  - UIState(state, duration) raises the input blocker at once; after `duration` seconds of
//    real time the state's action shows and hides screens, refreshes the incoming one,
//    sets the time scale the state needs, records the state and drops the blocker. Requests
//    are never cancelled: the last action to run decides currState.
//  - Every screen field is a handle that reads empty while its template is missing; the
//    actions and the back key skip what is empty, so a missing screen never stops the game.
//  - The boot routine (Preload) runs once, from the first active frame, and fills the fields.
//  - The end of a run, a revive and a completed challenge reach the screens as the rules'
//    events (core/RunEvents.h); the manager connects to them when it wakes.
//  - The main button (Enter, Space, a controller's A) taps the current screen's button that
//    takes the player on without spending, watching a video or quitting; it obeys the input
//    blocker like the back key, and as a queued tap it hits what a finger there would.
#include <vector>

#include "core/RunEvents.h"
#include "platform/Animator.h"
#include "platform/Dispatcher.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"
#include "services/SceneSingleton.h"

namespace velto {

enum class UISTATE : int {
  MENU, LEAVE, SONGSELECT, INGAME, SETTINGS, WIN, LOSE, SHOP, PAUSE, REVIVE, PRESTIGE, PROGRESS_SKIN, DAILY,
};

class UILoading;
class UIMenu;
class UIGameplay;
class UILeave;
class UIWin;
class UILose;
class UITransition;
class UISettings;
class UIRevive;
class UIShop;
class UIPrestige;
class UIGetSkin;
class UIDaily;

class UIManager final : public SceneSingleton<UIManager> {
 public:
  Ref<GameObject> canvas;  // UI root; every screen is created under it
  Ref<GameObject> loadingScreen;
  Ref<GameObject> mainMenu;
  Ref<GameObject> gameplay;
  Ref<GameObject> leave;
  Ref<GameObject> win;
  Ref<GameObject> lose;
  Ref<GameObject> settings;
  Ref<GameObject> raycast;  // the input blocker
  Ref<GameObject> transition;
  Ref<GameObject> tutorial;
  Ref<GameObject> revive;
  Ref<GameObject> shop;
  Ref<GameObject> prestige;
  Ref<GameObject> progressSkin;
  Ref<GameObject> daily;
  Ref<GameObject> challengeDone;  // popup for a completed daily challenge
  Ref<GameObject> noConnection;
  Ref<GameObject> firstTutorial;
  int CheatMoney = 0;
  Ref<UILoading> uiLoading;
  Ref<UIMenu> uiMenu;
  Ref<UIGameplay> uiGameplay;
  Ref<UILeave> uiLeave;
  Ref<UIWin> uiWin;
  Ref<UILose> uiLose;
  Ref<UITransition> uiTransition;
  Ref<UISettings> uiSettings;
  Ref<UIRevive> uiRevive;
  Ref<UIShop> uiShop;
  Ref<UIPrestige> uiPrestige;
  Ref<UIGetSkin> uiProgressSkin;
  Ref<UIDaily> uiDaily;
  UISTATE currState = UISTATE::MENU;
  bool canBuy = false;
  Ref<Animator> curvedWorld;
  bool cheatMoney = false;
  RoutineHandle _RewardStateUpdate;

  void Awake() override;
  void Start() override;
  void Update() override;

  void UIState(UISTATE state, float duration);
  void RaycastTarget(bool act);
  void SetActiveTutorial(bool act);
  void StartTransition(float delay, bool loadStage);
  void StartTransition(bool retry, float delay);
  TimedRoutine Preload();
  void Init();
  // The reward-state poll: the daily screen's UpdateRewardState once a second of scaled
  // time, for ever (so it rests while the game is paused).
  TimedRoutine RewardStateUpdate();

  // How many state actions have run (the last one decided currState).
  int stateChanges() const { return stateChanges_; }
  // True once the boot routine has handed the player the first screen.
  bool booted() const { return booted_; }

 private:
  void RunStateAction(UISTATE state);
  void OnBackKey();
  void PressMainButton();
  ui::Button* MainButton() const;
  TimedRoutine LoadScreen(const char* name, Ref<GameObject>& field, bool active);
  void AddLoadingBar(float value);
  void LoadingScreenOnTop();
  void TakeScreenComponents();
  void ShowFirstScreen();
  void StartDailyRewards();
  void ListenToTheRules(Dispatcher& dispatcher);
  void ShowRunEnd(RunEnd kind);
  void RestartCurvedWorld();

  std::vector<Connection> ruleConnections_;
  int stateChanges_ = 0;
  bool booted_ = false;
};

}  // namespace velto
