// The screen flow on the real game: the boot, the screen manager's states and back key,
// the tutorials and the transitions, driven by taps on buttons and the back key.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "content/Content.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UIBuilders.h"
#include "services/Const.h"
#include "support/GameFixture.h"
#include "ui/UIFirstTutorial.h"
#include "ui/UIGameplay.h"
#include "ui/UILoading.h"
#include "ui/UIMenu.h"
#include "ui/UIPrompt.h"
#include "ui/UITransition.h"

namespace velto {
namespace {

// Drives the real screens through boot, menu, tutorials, state changes and transitions, and checks
// what is visible, which state is current and whether play has begun. Most cases start with Boot
// or BootToMenu; those that must change or watch something during the boot call SetUpGameScene and
// step the frames themselves. A request through UIState raises the input blocker, waits out its
// delay and then switches, so cases use Settle before they tap or look at the result. Visibility
// goes through Shown, while recorded events tell how often something was reported.
class ScreenFlow : public test::GameTest {
 protected:
  // Attribution events are recorded under the token of the event, not its name, so the token is
  // looked up first. This needs a running AdsManager, and so a scene that has been set up.
  int Attributions(ADJUST_EVENT event) {
    const std::string token = AdsManager::Instance()->GetAdjustToken(event);
    return static_cast<int>(std::count_if(events().events().begin(), events().events().end(), [&](const RecordedEvent& e) {
      return e.kind == "attribution" && e.name == token;
    }));
  }
  int Analytics(const std::string& name) { return static_cast<int>(events().Named(name).size()); }
  // An empty reference counts as not shown. A check that a screen is hidden therefore also passes
  // when it was not built.
  bool Shown(const Ref<GameObject>& screen) { return screen && screen->activeInHierarchy(); }
  bool Settle(double seconds = 2.0) { return app().RunUntil([&] { return Idle(); }, seconds); }
};

TEST_F(ScreenFlow, ANewPlayerBootsIntoTheFirstRunTutorialWithEveryBuiltScreenInDrawOrder) {
  Boot();
  EXPECT_TRUE(Shown(ui().firstTutorial));
  EXPECT_FALSE(Shown(ui().loadingScreen));
  EXPECT_FALSE(Shown(ui().mainMenu));
  EXPECT_EQ(ui().currState, UISTATE::MENU) << "the first-run tutorial changes no state";
  EXPECT_EQ(Analytics("velto_session_start"), 1);
  EXPECT_EQ(Attributions(ADJUST_EVENT::APP_LAUNCH), 1);
  ASSERT_TRUE(gm().LevelController) << "the stage is loaded behind the screens";

  std::vector<std::string> order;
  const Transform& root = ui().canvas->transform();
  // The order of the canvas's children is the order in which they are drawn, later ones on top.
  for (int i = 0; i < root.childCount(); ++i) order.push_back(root.GetChild(i).gameObject().name);
  const std::vector<std::string> expected = {"MainMenu", "Gameplay", "Tutorial", "Loading", "FirstTutorial",
                                             "Settings", "Leave", "Transition", "Raycast"};
  std::vector<std::string> built;
  // Only the names in expected are kept, so other children do not disturb the check, but a
  // missing, doubled or misplaced screen does.
  std::copy_if(order.begin(), order.end(), std::back_inserter(built),
               [&](const std::string& n) { return std::find(expected.begin(), expected.end(), n) != expected.end(); });
  EXPECT_EQ(built, expected);
  EXPECT_TRUE(ui().uiMenu && ui().uiGameplay && ui().uiLoading && ui().uiTransition && ui().uiSettings && ui().uiLeave);
}

TEST_F(ScreenFlow, TheLoadingBarRunsAStepAheadAndIsFullBeforeTheMenu) {
  // Boot would run past the loading screen, so the scene is set up here and stepped by hand.
  SetUpGameScene(app());
  ASSERT_TRUE(app().RunUntil([&] { return ui().uiLoading.Get() != nullptr; }, 2.0));
  UILoading& loading = *ui().uiLoading;
  EXPECT_FLOAT_EQ(loading.currValue, 0.1f);
  // The steps are summed as floats, so the wait uses 0.95 and the exact end value is left to the
  // tolerant comparison below.
  ASSERT_TRUE(app().RunUntil([&] { return loading.currValue > 0.95f; }, 5.0));
  EXPECT_FLOAT_EQ(loading.currValue, 1.0f) << "the steps add up to a full bar";
  // Gives the slider's tween time to catch up. It aims one step beyond currValue, so at the end
  // its target lies above 1 and the slider has to hold it at 1.
  app().RunSeconds(0.35);
  EXPECT_FLOAT_EQ(loading.loadingBar->value(), 1.0f) << "the slider keeps to its range";
}

// The loading screen covers the view: a frame is drawn when its bar, its text or the
// closing's scale moved, and skipped when none did; once it is gone every frame draws.
TEST_F(ScreenFlow, WhileLoadingOnlyFramesThatChangeItsLookAreDrawn) {
  StoreReturningPlayer();
  SetUpGameScene(app());
  ASSERT_TRUE(app().RunUntil([&] { return ui().uiLoading.Get() != nullptr; }, 2.0));
  UILoading& loading = *ui().uiLoading;
  Transform& content = *loading.loadingBar->transform().parent();
  // The tuple holds copies, so a look taken before a frame stays as it was while the screen moves
  // on.
  const auto look = [&] { return std::tuple(loading.loadingBar->value(), loading.loading->text, content.localScale()); };
  int kept = 0, drawnWhileLoading = 0;
  while (!ui().booted() || loading.gameObject().activeInHierarchy()) {
    const auto before = look();
    const long drawn = app().framesDrawn();
    app().Frame();
    // The frame in which the screen disappears is not judged, as there is no loading screen left
    // to compare.
    if (!loading.gameObject().activeInHierarchy()) break;
    const bool changed = look() != before;
    const bool wasDrawn = app().framesDrawn() > drawn;
    // The rule runs one way: a changed look must be drawn, but drawing an unchanged one is
    // allowed. The count of kept frames below makes sure that some really were skipped.
    EXPECT_TRUE(wasDrawn || !changed) << "a frame that moved the loading screen was not drawn";
    kept += !wasDrawn;
    drawnWhileLoading += wasDrawn;
    // Ends the loop with a failure if the boot hangs, instead of running forever.
    ASSERT_LT(app().time().frameCount(), 2000u) << "the loading screen never closed";
  }
  EXPECT_GT(kept, 0) << "the loading screen's still frames were drawn again";
  EXPECT_GT(drawnWhileLoading, 0);
  const long drawn = app().framesDrawn();
  app().RunFrames(5);
  EXPECT_EQ(app().framesDrawn(), drawn + 5) << "the menu draws every frame";
}

// The challenge toast lies over the top of the screen and must never eat a tap meant for
// what is below it; the input blocker must eat every tap while it is up.
TEST_F(ScreenFlow, TheChallengeToastLetsTapsThroughAndTheBlockerStopsThem) {
  // No game is booted here, so the screen templates must be registered by hand before one can be
  // loaded.
  content::RegisterContent(app().assets());
  GameObject& root = ui::AddRootCanvas(scene()).gameObject();
  for (const auto& [screenName, clicksThrough] : {std::pair{"ChallengeDone", 1}, std::pair{"Raycast", 0}}) {
    int clicks = 0;
    // The button is added before the screen, so the screen lies over it. Its click handler refers
    // to a counter local to this round, and the button is destroyed before the round ends.
    ui::Button& below = ui::AddButton(root, {.place = {.anchors = ui::anchor::kTop, .position = {0.0f, -330.0f},
                                                       .size = {600.0f, 150.0f}},
                                             .onClick = [&] { ++clicks; }});
    GameObject& screen =
        scene().Instantiate(*app().assets().Load(std::string(Const::UI_PATH) + screenName), &root.transform());
    screen.SetActive(true);
    app().Frame();
    // Asked only after a frame has run with the button and the screen in place.
    const Vec2 at = app().ui().ViewCenterOf(*ui::RectOf(below.gameObject()));
    // Press and release go into separate frames, so that the interface sees both as a tap.
    app().input().PointerDown(at.x, at.y);
    app().Frame();
    app().input().PointerUp(at.x, at.y);
    app().Frame();
    EXPECT_EQ(clicks, clicksThrough) << screenName;
    scene().Destroy(screen);
    scene().Destroy(below.gameObject());
    // Lets the destruction of both objects take effect before the next round builds its own.
    app().Frame();
  }
}

// A loading screen as the scene may provide it, on its own.
TEST_F(ScreenFlow, AFreshLoadingScreenTweensItsBarToTwiceTheFirstStepAndCyclesItsText) {
  content::RegisterContent(app().assets());
  GameObject& root = ui::AddRootCanvas(scene()).gameObject();
  GameObject& screen = scene().Instantiate(*app().assets().Load(std::string(Const::UI_PATH) + "Loading"), &root.transform());
  UILoading& loading = *screen.GetComponent<UILoading>();
  app().Frame();
  // One step of 0.1 sets currValue to 0.1, while the slider heads for 0.1 + 0.1 = 0.2.
  loading.AddLoadingBar(0.1f);
  app().RunSeconds(0.4);
  EXPECT_FLOAT_EQ(loading.currValue, 0.1f);
  EXPECT_NEAR(loading.loadingBar->value(), 0.2f, 1e-4f);
  std::vector<std::string> texts;
  // Five readings 0.75 seconds apart cover the four texts and the return to the first.
  for (int i = 0; i < 5; ++i) {
    texts.push_back(loading.loading->text);
    app().RunSeconds(0.75);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Loading", "Loading.", "Loading..", "Loading...", "Loading"}));
  loading.FadeAnimation();
  app().RunSeconds(0.7);
  EXPECT_FALSE(screen.activeSelf()) << "the closing hides the screen";
}

TEST_F(ScreenFlow, AReturningPlayerGetsTheMenuBehindTheInputBlocker) {
  StoreReturningPlayer();
  Boot();
  EXPECT_TRUE(ui().raycast->activeSelf()) << "the menu comes 0.4 s after the boot, behind the blocker";
  // The blocker is still up, so the back key must be ignored and the pending menu must arrive as
  // planned.
  PressBack();
  EXPECT_EQ(ui().currState, UISTATE::MENU);
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(Shown(ui().mainMenu));
  EXPECT_FALSE(Shown(ui().loadingScreen));
  EXPECT_FALSE(Shown(ui().firstTutorial));
}

TEST_F(ScreenFlow, WithTheFirstRunTutorialSwitchedOffPlayOpensIt) {
  SetUpGameScene(app());
  // The first remote fetch (no address: the defaults) lands in the first frames, well
  // before the boot reads the switch; it is turned off after that.
  const auto& remote = *AdsManager::Instance()->firebaseInit->remoteConfig;
  ASSERT_TRUE(app().RunUntil([&] { return remote.Info().lastFetchStatus == LastFetchStatus::Success; }, 1.0));
  // Written only after the fetch has succeeded, since the fetched defaults would otherwise
  // overwrite it.
  gm().tutorialStart = false;
  ASSERT_TRUE(app().RunUntil([&] { return ui().booted(); }, 10.0));
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(Shown(ui().mainMenu));
  ASSERT_TRUE(Tap(ui().mainMenu, "Play"));
  EXPECT_TRUE(Shown(ui().firstTutorial));
  EXPECT_FALSE(Shown(ui().mainMenu));
  EXPECT_FALSE(gm().IsGameplay);
}

TEST_F(ScreenFlow, ANewPlayerTapsThroughBothTutorialsIntoPlay) {
  Boot();
  ASSERT_TRUE(Tap(ui().firstTutorial, "Next"));
  // Lets the second page slide in before its button is tapped.
  app().RunSeconds(0.6);
  ASSERT_TRUE(Tap(ui().firstTutorial, "Start"));
  EXPECT_FALSE(gm().FirstTutorial());
  EXPECT_TRUE(Shown(ui().tutorial)) << "the control tutorial comes before the first plays";
  EXPECT_FALSE(gm().IsGameplay);
  // The start of the level is reported although the control tutorial still holds back play.
  EXPECT_EQ(Analytics("level_start"), 1);

  ASSERT_TRUE(Tap(ui().tutorial, "Close"));
  // The button must still take this tap, yet the count below may rise only once.
  ASSERT_TRUE(Tap(ui().tutorial, "Close")) << "a double tap while it closes";
  app().RunSeconds(0.3);
  EXPECT_EQ(ui().currState, UISTATE::INGAME);
  EXPECT_TRUE(gm().IsGameplay);
  EXPECT_TRUE(Shown(ui().gameplay));
  EXPECT_FALSE(Shown(ui().tutorial));
  EXPECT_EQ(gm().TutorialCount(), 1) << "one close counts once";
  EXPECT_EQ(Attributions(ADJUST_EVENT::COMPLETE_TUTORIAL), 1);
  EXPECT_FALSE(ui().raycast->activeSelf());
}

TEST_F(ScreenFlow, TwoQuickTapsOnTheFirstPageFinishTheFirstRunTutorial) {
  Boot();
  ASSERT_TRUE(Tap(ui().firstTutorial, "Next"));
  // No time passes between the taps, so the second one still lands on the first page's button and
  // is expected to finish the tutorial.
  ASSERT_TRUE(Tap(ui().firstTutorial, "Next")) << "the first page is still sliding out";
  EXPECT_FALSE(gm().FirstTutorial());
  EXPECT_TRUE(Shown(ui().tutorial));
}

TEST_F(ScreenFlow, TheControlTutorialComesBeforeTheFirstThreePlaysOnly) {
  BootToMenu();
  struct Case {
    int count;
    bool tutorialShown;
  };
  for (const Case c : {Case{2, true}, Case{3, false}, Case{7, false}}) {
    SCOPED_TRACE(c.count);
    gm().SetTutorialCount(c.count);
    // Undoes the play of the previous round, so that each count starts from an idle menu.
    gm().IsGameplay = false;
    ui().UIState(UISTATE::MENU, 0);
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(Tap(ui().mainMenu, "Play"));
    EXPECT_EQ(Shown(ui().tutorial), c.tutorialShown);
    if (c.tutorialShown) {
      ASSERT_TRUE(Tap(ui().tutorial, "Close"));
    }
    app().RunSeconds(0.3);
    EXPECT_EQ(ui().currState, UISTATE::INGAME);
    EXPECT_TRUE(gm().IsGameplay);
    // Closing the tutorial raises 2 to 3. Counts of 3 and 7 show no tutorial and stay as they are,
    // which is what max(count, 3) gives for the three cases.
    EXPECT_EQ(gm().TutorialCount(), std::max(c.count, 3));
  }
}

// What each state shows and hides, on the screens the game has built.
TEST_F(ScreenFlow, EveryStateShowsItsScreens) {
  BootToMenu();
  struct Case {
    UISTATE state;
    // Pointers to members are stored rather than the screens, so the field is read after the
    // switch, when a screen built on demand is there.
    std::vector<Ref<GameObject> UIManager::*> shown;
    std::vector<Ref<GameObject> UIManager::*> hidden;
  };
  using M = UIManager;
  // The states run in this order on one game, so a hidden list also checks that the screen of an
  // earlier state was put away.
  const std::vector<Case> cases = {
      {UISTATE::INGAME, {&M::gameplay}, {&M::mainMenu, &M::win, &M::lose, &M::revive}},
      {UISTATE::MENU, {&M::mainMenu}, {&M::gameplay, &M::loadingScreen}},
      {UISTATE::PAUSE, {&M::mainMenu}, {&M::gameplay}},
      {UISTATE::SONGSELECT, {&M::mainMenu}, {&M::gameplay}},
      {UISTATE::INGAME, {&M::gameplay}, {&M::mainMenu}},
      {UISTATE::REVIVE, {}, {&M::gameplay}},
      {UISTATE::WIN, {}, {&M::gameplay}},
      {UISTATE::LOSE, {}, {&M::gameplay}},
      {UISTATE::MENU, {&M::mainMenu}, {&M::gameplay}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    // Stopping time before each switch proves two things: the delay runs on real time, and only
    // the states listed in playsOn start the clock again.
    app().time().SetTimeScale(0.0f);
    const int changes = ui().stateChanges();
    ui().UIState(c.state, 0.2f);
    EXPECT_TRUE(ui().raycast->activeSelf()) << "the blocker goes up at once";
    app().RunSeconds(0.1);
    EXPECT_EQ(ui().stateChanges(), changes) << "the action waits 0.2 s of real time";
    ASSERT_TRUE(Settle());
    EXPECT_EQ(ui().currState, c.state);
    for (auto field : c.shown) EXPECT_TRUE(Shown(ui().*field));
    for (auto field : c.hidden) EXPECT_FALSE(Shown(ui().*field));
    const bool playsOn = c.state == UISTATE::INGAME || c.state == UISTATE::WIN || c.state == UISTATE::LOSE;
    EXPECT_EQ(app().time().timeScale(), playsOn ? 1.0f : 0.0f);
  }
}

TEST_F(ScreenFlow, OverlappingRequestsRunEachAtItsTimeAndTheLastDecides) {
  BootToMenu();
  ui().UIState(UISTATE::INGAME, 0);
  // The second request does not cancel the first. At 0.1 seconds INGAME is in force, and at 0.4
  // seconds, past the 0.35 delay, MENU has replaced it.
  ui().UIState(UISTATE::MENU, 0.35f);
  app().RunSeconds(0.1);
  EXPECT_EQ(ui().currState, UISTATE::INGAME);
  EXPECT_TRUE(Shown(ui().gameplay));
  EXPECT_FALSE(ui().raycast->activeSelf()) << "each action drops the blocker, even with another pending";
  app().RunSeconds(0.3);
  EXPECT_EQ(ui().currState, UISTATE::MENU);
  EXPECT_FALSE(Shown(ui().gameplay));
}

TEST_F(ScreenFlow, TheBackKeyDoesNothingOutsideTheMenus) {
  BootToMenu();
  for (UISTATE state : {UISTATE::INGAME, UISTATE::WIN, UISTATE::LOSE, UISTATE::REVIVE, UISTATE::PROGRESS_SKIN,
                        UISTATE::PAUSE}) {
    SCOPED_TRACE(static_cast<int>(state));
    ui().UIState(state, 0);
    ASSERT_TRUE(Settle());
    // Counted after the switch has settled. The count also reveals a key press that switches to
    // the state already current, which currState alone would not show.
    const int changes = ui().stateChanges();
    PressBack();
    app().RunSeconds(0.1);
    EXPECT_EQ(ui().stateChanges(), changes);
    EXPECT_EQ(ui().currState, state);
    EXPECT_FALSE(ui().raycast->activeSelf());
  }
}

TEST_F(ScreenFlow, PressesDuringAStageTransitionReachNothingAndItEndsOnTheMenu) {
  // Set before the boot, so that the menu's texts are made in this language; it lasts until the
  // end of the test.
  const test::SpokenLanguage chinese("zh");
  BootToMenu();
  const int level = gm().Level();
  // The position is taken while the menu is open, and the presses below go to that point whatever
  // covers it.
  const auto play = GamePilot::ButtonCentre(*ui().mainMenu, "Play");
  ASSERT_TRUE(play);
  gm().AddLatestLevel();
  ui().StartTransition(0.0f, true);
  app().Frame();  // a transition starts from a frame's input or update; presses come from the next one
  int presses = 0;
  for (; ui().transition->activeSelf() && presses < 100; ++presses) {
    app().input().PointerDown(play->x, play->y);
    app().Frame();
    app().input().PointerUp(play->x, play->y);
    app().Frame();
    // Checked again because the transition may have ended during the tap, and a back key on the
    // open menu would then act on it.
    if (ui().transition->activeSelf()) PressBack();
  }
  // Makes sure that the cover was up for a good number of presses; otherwise the checks below
  // would say little.
  EXPECT_GT(presses, 10);
  ASSERT_TRUE(Settle(3.0));
  EXPECT_FALSE(gm().IsGameplay) << "no tap got through the cover";
  EXPECT_EQ(ui().currState, UISTATE::MENU);
  EXPECT_TRUE(Shown(ui().mainMenu));
  EXPECT_EQ(gm().Level(), level + 1);
  EXPECT_EQ(ui().uiMenu->level->text, "关卡" + std::to_string(level + 1));
}

// Every frame in which the stage is rebuilt, the cover is closed and the logo plugs its window.
TEST_F(ScreenFlow, AStageRebuildIsAlwaysCoveredEvenWithTheGamePaused) {
  BootToMenu();
  UITransition& cover = *ui().uiTransition;
  app().time().SetTimeScale(0.0f);
  // Kept only to be compared, not used, as the stage behind it is destroyed in the rebuild.
  GameObject* stage = gm().environment.Get();
  ui().StartTransition(0.0f, true);
  bool rebuilt = false;
  for (int frame = 0; frame < 120 && ui().transition->activeSelf(); ++frame) {
    app().Frame();
    // A rebuild shows as a changed or an empty environment. The pointer is then updated, so both
    // the frame that removes the old stage and the one that brings the new stage are checked.
    if (gm().environment.Get() != stage || !gm().environment) {
      rebuilt = true;
      EXPECT_FLOAT_EQ(cover.background->transform().localScale().x, 1.0f) << "frame " << frame;
      EXPECT_GT(cover.logo->color.a, 0.99f) << "frame " << frame;
      stage = gm().environment.Get();
    }
  }
  EXPECT_TRUE(rebuilt);
  EXPECT_FALSE(ui().transition->activeSelf()) << "a paused game still finishes its transition";
  EXPECT_EQ(app().time().timeScale(), 1.0f) << "the rebuild ran the game again behind the cover";
}

// The plain variant fades the cover in and out around a state switch, on real time, without
// a rebuild and without touching the cover's scale.
TEST_F(ScreenFlow, ThePlainTransitionFadesAroundItsSwitchOnRealTime) {
  BootToMenu();
  UITransition& cover = *ui().uiTransition;
  const float scale = cover.background->transform().localScale().x;
  const GameObject* stage = gm().environment.Get();
  app().time().SetTimeScale(0.0f);
  // This variant is started on the cover itself, so its object must be made active first.
  ui().transition->SetActive(true);
  cover.StartTransition(UISTATE::DAILY);
  EXPECT_TRUE(ui().raycast->activeSelf()) << "nothing behind the fade takes input";
  app().RunSeconds(0.15);
  // Halfway through the fade the cover must be partly visible; the lower and upper bounds rule out
  // a cover that jumps straight to full.
  EXPECT_GT(cover.background->color.a, 0.2f);
  EXPECT_LT(cover.background->color.a, 0.99f);
  EXPECT_EQ(ui().currState, UISTATE::MENU);
  ASSERT_TRUE(app().RunUntil([&] { return ui().currState == UISTATE::DAILY; }, 0.3));
  EXPECT_GT(cover.background->color.a, 0.7f) << "the switch happens under the cover, as it starts to fade";
  EXPECT_TRUE(Shown(ui().daily));
  EXPECT_FALSE(Shown(ui().mainMenu));
  ASSERT_TRUE(app().RunUntil([&] { return !ui().transition->activeSelf(); }, 0.5));
  EXPECT_FLOAT_EQ(cover.background->color.a, 0.0f);
  EXPECT_FLOAT_EQ(cover.background->transform().localScale().x, scale);
  EXPECT_EQ(gm().environment.Get(), stage) << "no stage is rebuilt";
  EXPECT_FALSE(ui().raycast->activeSelf());
}

// The menu comes in with its opening animation, whose end switches the animator off.
TEST_F(ScreenFlow, TheMenuOpeningEndsInAnimationDone) {
  BootToMenu();
  app().Frame();  // the menu takes its animator when it starts, on its first frame shown
  ASSERT_TRUE(ui().uiMenu->anim);
  Animator& anim = *ui().uiMenu->anim;
  EXPECT_TRUE(anim.enabled());
  EXPECT_EQ(anim.currentState(), "Open");
  app().RunSeconds(0.5);
  EXPECT_FALSE(anim.enabled());
  // The card is the parent of the upgrade button. Its scale shows that the animation ran to its
  // end and did not leave it at an in-between size.
  const Vec3 card = ui().uiMenu->upgrade->transform().parent()->localScale();
  EXPECT_FLOAT_EQ(card.x, 1.0f) << "the card rests at its own size";
  // Leaves the menu and comes back, to see that a second opening does not switch the animator on
  // again.
  ui().UIState(UISTATE::SHOP, 0);
  ASSERT_TRUE(Settle());
  ui().UIState(UISTATE::MENU, 0);
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(anim.enabled()) << "it stays off for the rest of the session";
}

// A prompt freezes the game from its first active frame; its button lets the game run on,
// and showing the same prompt again freezes nothing.
TEST_F(ScreenFlow, APromptFreezesTimeOnceUntilItsButton) {
  BootToMenu();
  GameObject& prompt = ui::AddRect(*ui().canvas, {.anchors = ui::anchor::kStretch, .size = Vec2(0.0f),
                                                  .name = "Prompt"})
                           .gameObject();
  // The prompt stays inactive until its button is assigned, so the component first runs with next
  // already set.
  prompt.SetActive(false);
  auto* component = prompt.AddComponent<UIPrompt>();
  component->next = &ui::AddButton(prompt, {.place = {.size = {400.0f, 160.0f}, .name = "OK"}, .text = "OK"});
  prompt.SetActive(true);
  app().Frame();
  EXPECT_EQ(app().time().timeScale(), 0.0f);
  app().RunSeconds(0.5);
  EXPECT_EQ(app().time().timeScale(), 0.0f) << "held until the button";
  ASSERT_TRUE(Tap(Ref<GameObject>(&prompt), "OK"));
  EXPECT_EQ(app().time().timeScale(), 1.0f);
  EXPECT_FALSE(prompt.activeSelf());
  // Only the freeze is limited to the first showing; the button must close the prompt again.
  prompt.SetActive(true);
  app().RunSeconds(0.2);
  EXPECT_EQ(app().time().timeScale(), 1.0f) << "a second showing does not freeze again";
  ASSERT_TRUE(Tap(Ref<GameObject>(&prompt), "OK"));
  EXPECT_FALSE(prompt.activeSelf());
}

TEST_F(ScreenFlow, ARetryStartsPlayOnlyOnceTheCoverIsOpen) {
  BootToMenu();
  // Drops what the boot recorded, so the counts of level_start below belong to the retry alone.
  events().Clear();
  // The order of the arguments picks the overload: with the flag first the transition ends in
  // play, whereas the calls with the delay first end on the menu.
  ui().StartTransition(true, 0.0f);
  ASSERT_TRUE(app().RunUntil([&] { return ui().currState == UISTATE::INGAME; }, 3.0));
  EXPECT_FALSE(gm().IsGameplay) << "the ball waits for the cover to open";
  EXPECT_EQ(Analytics("level_start"), 0);
  // The state is already INGAME behind the cover, so the end of the cover, not the state, marks
  // the moment when play and its report begin.
  ASSERT_TRUE(app().RunUntil([&] { return !ui().transition->activeSelf(); }, 1.0));
  EXPECT_TRUE(gm().IsGameplay);
  EXPECT_EQ(Analytics("level_start"), 1);
  EXPECT_TRUE(Shown(ui().gameplay));
}

TEST_F(ScreenFlow, TheHudShowsTheLevelAndTheWayToTheFinish) {
  BootToMenu();
  ASSERT_TRUE(Tap(ui().mainMenu, "Play"));
  app().RunSeconds(1.0);
  UIGameplay& hud = *ui().uiGameplay;
  EXPECT_EQ(hud.level->text, std::to_string(gm().Level()));
  EXPECT_GT(hud.fillProgress->fillAmount(), 0.0f);
  EXPECT_NEAR(hud.fillProgress->fillAmount(), gm().ProgressBar(), 0.02f);

  gm().SetBonusLevel(true);
  gm().BonusLevelInt = 2;
  // The new bonus values reach the display through this call, which also sets the progress back to
  // 0. BonusLevelInt 2 is shown as B2.
  hud.EnableUI();
  EXPECT_EQ(hud.level->text, "B2");
  EXPECT_FLOAT_EQ(hud.fillProgress->fillAmount(), 0.0f);
}

TEST_F(ScreenFlow, AMissingScreenTemplateLeavesItsFieldEmptyAndTheMenuReachable) {
  SetUpGameScene(app());
  // Replaces the template with nothing after the scene setup but before the boot builds the screen
  // from it.
  app().assets().Register(std::string(Const::UI_PATH) + "FirstTutorial", nullptr);
  ASSERT_TRUE(app().RunUntil([&] { return ui().booted(); }, 10.0));
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(ui().firstTutorial);
  EXPECT_TRUE(Shown(ui().mainMenu)) << "a new player without the first-run tutorial gets the menu";
  ASSERT_TRUE(Tap(ui().mainMenu, "Play"));
  EXPECT_TRUE(Shown(ui().tutorial)) << "and Play still starts the game";
}

TEST_F(ScreenFlow, TheCheatBalanceOverwritesTheStoredCoinsAtEveryStart) {
  SetUpGameScene(app());
  // Set between the scene setup and the end of the boot, as the boot is where the balance gets
  // overwritten.
  ui().cheatMoney = true;
  ui().CheatMoney = 123456;
  ASSERT_TRUE(app().RunUntil([&] { return ui().booted(); }, 10.0));
  EXPECT_EQ(gm().Money(), 123456);
}

}  // namespace
}  // namespace velto
