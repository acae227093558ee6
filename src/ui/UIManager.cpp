/*
 * Boots the user interface and then moves the player between screens. Preload creates the screens,
 * looks up their components, waits for the audio and game preloads and hands over to the menu or
 * the first tutorial. From then on buttons, the back key and rule events ask for a state through
 * UIState, which blocks input and lets RunStateAction do the showing and hiding after the delay.
 * currState is written there alone in this code, and both the back key and the main button read it
 * to decide what they act on.
 */
#include "ui/UIManager.h"

#include <string>

#include "core/GameManager.h"
#include "platform/Application.h"
#include "services/AdsManager.h"
#include "services/AudioManager.h"
#include "services/Chronos.h"
#include "services/Const.h"
#include "services/PreLoader.h"
#include "ui/ButtonFeedback.h"
#include "ui/UIFirstTutorial.h"
#include "ui/UIGameplay.h"
#include "ui/UILeave.h"
#include "ui/UILoading.h"
#include "ui/UIMenu.h"
#include "ui/UIPrestige.h"
#include "ui/UISettings.h"
#include "ui/UITransition.h"
#include "ui/UITutorial.h"
#include "ui/rewards/UIDaily.h"
#include "ui/rewards/UIGetSkin.h"
#include "ui/rewards/UILose.h"
#include "ui/rewards/UIRevive.h"
#include "ui/rewards/UIShop.h"
#include "ui/rewards/UIWin.h"

namespace velto {

namespace {
void Show(const Ref<GameObject>& screen, bool active) {
  if (screen) screen->SetActive(active);
}
void SetTimeScale(float scale) { Application::Current().time().SetTimeScale(scale); }
}  // namespace

void UIManager::Awake() { ListenToTheRules(scene().dispatcher()); }

void UIManager::Start() { StartRoutine(Preload()); }

void UIManager::ListenToTheRules(Dispatcher& dispatcher) {
  // The list is emptied first, so a second call leaves one entry per event instead of two.
  ruleConnections_.clear();
  ruleConnections_.push_back(dispatcher.Connect<RunEnded>([this](const RunEnded& e) { ShowRunEnd(e.kind); }));
  ruleConnections_.push_back(dispatcher.Connect<RunRevived>([this](const RunRevived&) { UIState(UISTATE::INGAME, 0); }));
  ruleConnections_.push_back(dispatcher.Connect<CameraZoomedIn>([this](const CameraZoomedIn&) { RestartCurvedWorld(); }));
  ruleConnections_.push_back(dispatcher.Connect<ChallengeCompleted>([this](const ChallengeCompleted&) {
    Show(challengeDone, true);
  }));
}

// A bonus run that ends shares the win screen with a won run. The zero delay still goes through
// UIState, so the blocker and the state record work as for any other switch.
void UIManager::ShowRunEnd(RunEnd kind) {
  switch (kind) {
    case RunEnd::Won:
    case RunEnd::BonusEnded: UIState(UISTATE::WIN, 0); break;
    case RunEnd::ReviveOffered: UIState(UISTATE::REVIVE, 0); break;
    case RunEnd::Lost: UIState(UISTATE::LOSE, 0); break;
  }
}

// Restarting the bend makes it pick up the camera where the zoom left it.
void UIManager::RestartCurvedWorld() {
  if (!curvedWorld) return;
  curvedWorld->SetEnabled(false);
  curvedWorld->SetEnabled(true);
}

void UIManager::Init() { StartRoutine(Preload()); }

// The load's callback writes through the reference to field after this call has suspended, so
// field must outlive the load. The callers pass members of this manager, and string literals for
// name.
TimedRoutine UIManager::LoadScreen(const char* name, Ref<GameObject>& field, bool active) {
  co_await PreLoader::Load(
      std::string(Const::UI_PATH) + name, [&field](GameObject* screen) { field = screen; },
      canvas ? &canvas->transform() : nullptr, active);
}

void UIManager::AddLoadingBar(float value) {
  if (uiLoading) uiLoading->AddLoadingBar(value);
}

// The last sibling is drawn over the others, so Preload calls this between loads to keep the boot
// covered.
void UIManager::LoadingScreenOnTop() {
  if (loadingScreen) loadingScreen->transform().SetAsLastSibling();
}

// Screens are created one after another, each inactive but the loading screen, so that
// none runs its start-up code before it is first shown; the bar moves between them.
TimedRoutine UIManager::Preload() {
  // A loading screen that already exists is reused and only switched on; the other screens are
  // loaded without such a test.
  if (!loadingScreen)
    co_await LoadScreen("Loading", loadingScreen, true);
  else
    loadingScreen->SetActive(true);
  uiLoading = PreLoader::Get<UILoading>(loadingScreen.Get());
  AddLoadingBar(0.1f);
  co_await LoadScreen("MainMenu", mainMenu, false);
  LoadingScreenOnTop();
  co_await LoadScreen("Gameplay", gameplay, false);
  co_await LoadScreen("Tutorial", tutorial, false);
  co_await LoadScreen("Shop", shop, false);
  co_await LoadScreen("Daily", daily, false);
  LoadingScreenOnTop();
  AddLoadingBar(0.1f);
  co_await LoadScreen("FirstTutorial", firstTutorial, false);
  co_await LoadScreen("Settings", settings, false);
  co_await LoadScreen("Revive", revive, false);
  co_await LoadScreen("Win", win, false);
  co_await LoadScreen("Lose", lose, false);
  AddLoadingBar(0.1f);
  co_await LoadScreen("Prestige", prestige, false);
  co_await LoadScreen("ProgressSkin", progressSkin, false);
  co_await LoadScreen("Leave", leave, false);
  co_await LoadScreen("ChallengeDone", challengeDone, false);
  co_await LoadScreen("NoConnection", noConnection, false);
  co_await LoadScreen("Transition", transition, false);
  co_await LoadScreen("Raycast", raycast, false);
  // The components are looked up here because all the screen fields have been through their loads
  // by now; an earlier lookup would find some still empty.
  TakeScreenComponents();
  co_await WaitForPhysicsStep{};
  AddLoadingBar(0.3f);
  co_await WaitForPhysicsStep{};
  co_await AudioManager::Instance()->Preload();
  auto* gm = GameManager::Instance();
  // The settings, the shop, the daily rewards and the first screen come after this wait, since
  // they follow on from what GameManager has loaded. The shop's own Init is awaited too.
  co_await gm->Preload();
  if (uiSettings) uiSettings->Init();
  if (uiShop) co_await uiShop->Init();
  AddLoadingBar(0.1f);
  // The last bar step tweens for 0.3 s, so this second lets it finish before the closing starts.
  co_await WaitForSeconds{1.0};

  // The closing is started but not awaited, so the daily rewards and the first screen are set up
  // while it runs.
  if (uiLoading) uiLoading->FadeAnimation();
  AdsManager::Instance()->SendAdjustEvent(ADJUST_EVENT::APP_LAUNCH);
  AdsManager::Instance()->SendFirebaseAnalytics("velto_session_start");
  StartDailyRewards();
  ShowFirstScreen();
  booted_ = true;
  co_await WaitForSeconds{0.4};
  // The menu's EnableUI asks for the same track, but it has not run when the boot leads into the
  // first tutorial, so the request is made here as well.
  AudioManager::Instance()->PlayBGM(BGM::WATER, true);
}

// The poll starts (anew), the debug balance applies, and a new local day brings new
// challenges before their rows are set up.
void UIManager::StartDailyRewards() {
  // Stopping the old routine first keeps a single poll running; without it a second call would
  // leave two updating the daily screen.
  StopRoutine(_RewardStateUpdate);
  _RewardStateUpdate = StartRoutine(RewardStateUpdate());
  auto* gm = GameManager::Instance();
  // Two fields differ only in the case of their first letter: cheatMoney is the switch, CheatMoney
  // the amount.
  if (cheatMoney) gm->profile().OverwriteBalance(CheatMoney);
  if (!uiDaily) return;
  uiDaily->RenewIfNewDay();
  uiDaily->SetChallengeData(false);
}

TimedRoutine UIManager::RewardStateUpdate() {
  for (;;) {
    if (uiDaily) uiDaily->UpdateRewardState();
    co_await WaitForSeconds{1.0};
  }
}

// The three bar steps in here belong to the boot's total: 0.3 before this call, 0.3 inside it,
// then 0.3 and 0.1 in Preload make 1.0.
void UIManager::TakeScreenComponents() {
  AddLoadingBar(0.1f);
  uiMenu = PreLoader::Get<UIMenu>(mainMenu.Get());
  uiGameplay = PreLoader::Get<UIGameplay>(gameplay.Get());
  uiLeave = PreLoader::Get<UILeave>(leave.Get());
  uiWin = PreLoader::Get<UIWin>(win.Get());
  uiLose = PreLoader::Get<UILose>(lose.Get());
  uiRevive = PreLoader::Get<UIRevive>(revive.Get());
  uiShop = PreLoader::Get<UIShop>(shop.Get());
  uiDaily = PreLoader::Get<UIDaily>(daily.Get());
  uiProgressSkin = PreLoader::Get<UIGetSkin>(progressSkin.Get());
  AddLoadingBar(0.1f);
  uiSettings = PreLoader::Get<UISettings>(settings.Get());
  uiTransition = PreLoader::Get<UITransition>(transition.Get());
  uiPrestige = PreLoader::Get<UIPrestige>(prestige.Get());
  AddLoadingBar(0.1f);
}

// A new player meets the first-run tutorial instead of the menu; the menu comes whenever
// that tutorial is switched off, its screen could not be built or there is no stage to play
// (the menu then says why).
void UIManager::ShowFirstScreen() {
  auto* gm = GameManager::Instance();
  if (gm->FirstTutorial() && gm->tutorialStart && firstTutorial && gm->StageProblem().empty()) {
    // This path bypasses UIState, so nothing is delayed, currState keeps its value (MENU at boot)
    // and stateChanges_ does not rise while the tutorial is up.
    Show(loadingScreen, false);
    Show(firstTutorial, true);
  } else {
    UIState(UISTATE::MENU, 0.4f);
  }
}

// The blocker stops the back key during a pending switch (a transition holds it up while
// its cover is closed); a playing video takes the key for itself.
void UIManager::Update() {
  const Input& input = Application::Current().input();
  if (!input.backPressed() && !input.mainPressed()) return;
  if (raycast && raycast->activeInHierarchy()) return;
  if (AdsManager::Instance()->IsRewardedVideoShowing()) return;
  // When both keys arrive in the same frame, back wins.
  if (input.backPressed())
    OnBackKey();
  else
    PressMainButton();
}

void UIManager::PressMainButton() {
  ui::Button* button = MainButton();
  // A hidden or disabled button gets no tap. The menu's play button, for example, is hidden while
  // the stage has a problem, so the key then does nothing.
  if (!button || !button->IsActiveAndEnabled() || !button->IsInteractable()) return;
  const auto* rect = button->gameObject().GetComponent<ui::RectTransform>();
  if (!rect) return;
  Application& app = Application::Current();
  const Vec2 centre = app.ui().ViewCenterOf(*rect);
  app.input().QueueTap(centre.x, centre.y);
}

// The tutorials sit over the menu and the play screen, so they answer first.
ui::Button* UIManager::MainButton() const {
  if (firstTutorial && firstTutorial->activeInHierarchy())
    if (auto* pages = firstTutorial->GetComponentInChildren<UIFirstTutorial>())
      return pages->next[pages->tutorialID > 0 ? 1 : 0].Get();
  if (tutorial && tutorial->activeInHierarchy())
    if (auto* hint = tutorial->GetComponentInChildren<UITutorial>()) return hint->btnClose.Get();
  switch (currState) {
    case UISTATE::MENU: return uiMenu ? uiMenu->play.Get() : nullptr;
    case UISTATE::LEAVE: return uiLeave ? uiLeave->cancel.Get() : nullptr;
    case UISTATE::SETTINGS: return uiSettings ? uiSettings->accept.Get() : nullptr;
    case UISTATE::PAUSE:
      return uiGameplay && uiGameplay->pausePanel ? uiGameplay->pausePanel->resume.Get() : nullptr;
    case UISTATE::WIN: return uiWin ? uiWin->cont.Get() : nullptr;
    case UISTATE::LOSE: return uiLose ? uiLose->cont.Get() : nullptr;
    case UISTATE::REVIVE: return uiRevive ? uiRevive->cont.Get() : nullptr;
    case UISTATE::SHOP: return uiShop ? uiShop->backHome.Get() : nullptr;
    case UISTATE::DAILY: return uiDaily ? uiDaily->close.Get() : nullptr;
    case UISTATE::PRESTIGE: return uiPrestige ? uiPrestige->close.Get() : nullptr;
    case UISTATE::PROGRESS_SKIN: return uiProgressSkin ? uiProgressSkin->cont[0].Get() : nullptr;
    default: return nullptr;
  }
}

// Only the menu case asks for a state directly. The others call the screen's own closing method,
// so that whatever it does before leaving, such as the prompt's Close animation, happens for the
// key too. States without a case, play among them, ignore the key.
void UIManager::OnBackKey() {
  switch (currState) {
    case UISTATE::MENU:
      // Without a quit prompt the back key would leave the player on an empty screen.
      if (!leave) return;
      ButtonFeedback::Press(SFX::ACCEPT);
      UIState(UISTATE::LEAVE, 0);
      break;
    case UISTATE::LEAVE:
      if (uiLeave) uiLeave->Cancel();
      break;
    case UISTATE::SETTINGS:
      if (uiSettings) uiSettings->Accept();
      break;
    case UISTATE::SHOP:
      if (uiShop) uiShop->Home();
      break;
    case UISTATE::DAILY:
      if (uiDaily) uiDaily->Close();
      break;
    case UISTATE::PRESTIGE:
      if (uiPrestige) uiPrestige->Close();
      break;
    default: break;
  }
}

// The order of the argument types picks the overload: (0.5f, true) lands here with loadStage,
// (true, 0.5f) in the one below with retry. Each passes its arguments on to UITransition in the
// reverse order, so swapping them in either call would select the other kind of transition.
void UIManager::StartTransition(float delay, bool loadStage) {
  Show(transition, true);
  if (uiTransition) uiTransition->StartTransition(loadStage, delay);
}

void UIManager::StartTransition(bool retry, float delay) {
  Show(transition, true);
  if (uiTransition) uiTransition->StartTransition(delay, retry);
}

// Callers should not count on currState having changed when this returns. With two requests
// pending the later due time wins: MENU asked with 0.33 and LEAVE with 0 right after ends in MENU.
void UIManager::UIState(UISTATE state, float duration) {
  if (auto* gm = GameManager::Instance(); gm && gm->environment) gm->environment->SetActive(true);
  RaycastTarget(true);
  // The callback holds a handle instead of a bare pointer, because the manager may be gone when
  // the delay ends; the action is then dropped.
  Ref<UIManager> self(this);
  Chronos::WaitOnRealtimeSecond(
      [self, state] {
        if (self) self->RunStateAction(state);
      },
      duration);
}

void UIManager::RaycastTarget(bool act) { Show(raycast, act); }

// The order of refresh and show differs by case: lose, revive, progressSkin and daily are switched
// on before their EnableUI, while the menu, gameplay, settings, win, shop and prestige are
// refreshed first and may still be inactive then. UIMenu::EnableUI allows for this by activating
// itself before it starts a routine.
void UIManager::RunStateAction(UISTATE state) {
  switch (state) {
    case UISTATE::MENU:
      if (uiMenu) uiMenu->EnableUI();
      Show(mainMenu, true);
      // The menu can be reached from many places, so it clears them all, the loading screen of the
      // boot included. The time scale is left as it is.
      for (auto* screen : {&loadingScreen, &leave, &gameplay, &settings, &win, &shop, &lose, &prestige, &progressSkin, &daily})
        Show(*screen, false);
      break;
    case UISTATE::LEAVE:
      Show(mainMenu, false);
      Show(leave, true);
      break;
    case UISTATE::INGAME:
      if (uiGameplay) uiGameplay->EnableUI();
      // Play needs normal speed, so a scale left at another value is reset here; the win and lose
      // cases do the same.
      SetTimeScale(1.0f);
      for (auto* screen : {&win, &lose, &mainMenu}) Show(*screen, false);
      Show(gameplay, true);
      Show(revive, false);
      break;
    case UISTATE::SETTINGS:
      if (uiSettings) uiSettings->EnableUI();
      // Nothing is hidden here, so the screen it was opened from stays active beneath; prestige
      // works the same way.
      Show(settings, true);
      break;
    case UISTATE::WIN:
      if (uiWin) uiWin->EnableUI();
      SetTimeScale(1.0f);
      Show(gameplay, false);
      Show(win, true);
      Show(lose, false);
      break;
    case UISTATE::LOSE:
      Show(lose, true);
      if (uiLose) uiLose->EnableUI();
      SetTimeScale(1.0f);
      for (auto* screen : {&gameplay, &revive, &win}) Show(*screen, false);
      break;
    case UISTATE::SHOP:
      if (uiShop) uiShop->EnableUI();
      Show(shop, true);
      Show(mainMenu, false);
      break;
    case UISTATE::REVIVE:
      Show(gameplay, false);
      Show(revive, true);
      if (uiRevive) uiRevive->EnableUI();
      break;
    case UISTATE::PRESTIGE:
      if (uiPrestige) uiPrestige->EnableUI();
      Show(prestige, true);
      break;
    case UISTATE::PROGRESS_SKIN:
      Show(progressSkin, true);
      if (uiProgressSkin) uiProgressSkin->EnableUI();
      Show(win, false);
      break;
    case UISTATE::DAILY:
      Show(daily, true);
      if (uiDaily) uiDaily->EnableUI();
      for (auto* screen : {&mainMenu, &win, &lose, &progressSkin}) Show(*screen, false);
      break;
    case UISTATE::SONGSELECT:
    // These two move no screens but are still recorded below; MainButton depends on a recorded
    // PAUSE to find the resume button.
    case UISTATE::PAUSE: break;
  }
  // The state is recorded before the blocker drops, so the first key let through already meets the
  // new state. The counter rises even when the state is the same as before.
  currState = state;
  ++stateChanges_;
  RaycastTarget(false);
}

// Opening and closing the tutorial are two calls: true swaps the menu for it, false hides it,
// counts it and starts the run. Counts 0, 1 and 2 show it; from 3 on, a call with either value
// goes straight into play.
void UIManager::SetActiveTutorial(bool act) {
  auto* gm = GameManager::Instance();
  // The control tutorial comes before the first three plays only.
  if (gm->TutorialCount() > 2) {
    UIState(UISTATE::INGAME, 0);
    gm->run().StartPlay();
    return;
  }
  Show(mainMenu, false);
  Show(tutorial, act);
  if (act) return;
  UIState(UISTATE::INGAME, 0);
  gm->profile().CountControlTutorial();
  gm->run().StartPlay();
}

}  // namespace velto
