// Whole-game flows checked on every frame of the way, not only at their end: the stage
// transition's cover, a rewarded video over the menu, the ads-not-ready notice across a
// visit to the shop, the steering hint before each of the first runs and the pages of
// "How to play".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services/LocalAdMediation.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBuilders.h"
#include "support/GameFixture.h"
#include "ui/UIMenu.h"
#include "ui/UITransition.h"

namespace velto {
namespace {

class ScreenMidFlow : public test::GameTest {
 protected:
  bool Shown(const Ref<GameObject>& object) { return object && object->activeInHierarchy(); }
  bool Settle(double seconds = 2.0) { return app().RunUntil([&] { return Idle(); }, seconds); }
  LocalAdMediation& Mediation() { return *scene().FindFirst<LocalAdMediation>(true); }

  // Which of the manager's screens are up, in field order.
  std::vector<bool> ShownScreens() {
    UIManager& m = ui();
    std::vector<bool> shown;
    for (const Ref<GameObject>* screen : {&m.mainMenu, &m.gameplay, &m.leave, &m.win, &m.lose, &m.settings, &m.shop,
                                          &m.prestige, &m.progressSkin, &m.daily, &m.tutorial, &m.firstTutorial})
      shown.push_back(Shown(*screen));
    return shown;
  }

  // A press and release at a button's centre in one frame each, wherever it is drawn.
  void PressAt(const std::optional<Vec2>& point) {
    ASSERT_TRUE(point);
    app().input().PointerDown(point->x, point->y);
    app().Frame();
    app().input().PointerUp(point->x, point->y);
    app().Frame();
  }

  void PressBackThroughTheTransition();


  // The menu offers the video upgrade: too few coins for the paid one after a run.
  void OfferVideoUpgrade() {
    gm().SetMoney(0);
    gm().isRVUpgrade = true;
    ui().uiMenu->EnableUI();
    app().Frame();  // the video button is laid out where it can be tapped
  }
};

// The back key is pressed on every frame of a stage transition. While the cover is up no
// screen opens or closes and the first state switch is the transition's own, after the
// rebuild; while the cover reopens over the menu the key opens the quit prompt.
void ScreenMidFlow::PressBackThroughTheTransition() {
  ASSERT_TRUE(ui().transition->activeSelf());
  const std::vector<bool> before = ShownScreens();
  const UISTATE stateBefore = ui().currState;
  const int changes = ui().stateChanges();
  const GameObject* oldStage = gm().environment.Get();
  bool switched = false;
  bool promptUnderReopeningCover = false;
  for (int frame = 0; frame < 400 && ui().transition->activeSelf(); ++frame) {
    PressBack();
    if (!switched && ui().stateChanges() != changes) {
      switched = true;
      EXPECT_EQ(ui().currState, UISTATE::MENU) << "frame " << frame << ": a switch under the cover";
      EXPECT_NE(gm().environment.Get(), oldStage) << "frame " << frame << ": the switch came before the rebuild";
    } else if (!switched) {
      EXPECT_EQ(ShownScreens(), before) << "frame " << frame << ": a screen changed under the cover";
      EXPECT_EQ(ui().currState, stateBefore) << "frame " << frame;
    } else if (Shown(ui().leave)) {
      promptUnderReopeningCover = ui().transition->activeSelf();
      break;
    }
  }
  EXPECT_TRUE(switched);
  EXPECT_TRUE(promptUnderReopeningCover) << "the back key opens the quit prompt while the cover reopens";
  ASSERT_TRUE(Settle());
  EXPECT_EQ(ui().currState, UISTATE::LEAVE);
  EXPECT_FALSE(Shown(ui().mainMenu));
}

TEST_F(ScreenMidFlow, TheBackKeyThroughATransitionStartedOnTheMenu) {
  BootToMenu();
  ui().StartTransition(0.0f, true);
  PressBackThroughTheTransition();
}

TEST_F(ScreenMidFlow, TheBackKeyThroughTheSettingsLevelJump) {
  BootToMenu();
  ASSERT_TRUE(Tap(ui().mainMenu, "Settings"));
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(Tap(ui().settings, "JumpLevel"));
  PressBackThroughTheTransition();
  EXPECT_EQ(gm().Level(), 51);
}

// A finger keeps tapping the menu's buttons under a playing video: nothing beneath reacts.
TEST_F(ScreenMidFlow, TapsUnderAPlayingVideoReachNothingBeneath) {
  BootToMenu();
  Mediation().settings.videoSeconds = 1.0;
  ASSERT_TRUE(app().RunUntil([&] { return AdsManager::Instance()->IsRewardedVideoReady(); }, 5.0));
  OfferVideoUpgrade();
  const int upgradeLevel = gm().UpgradeLevel();
  ASSERT_TRUE(Tap(ui().mainMenu, "RVUpgrade"));
  ASSERT_TRUE(Mediation().isShowing());
  events().Clear();
  const std::vector<std::string> beneath = {"Play", "Shop", "Daily"};
  for (int frame = 0; Mediation().isShowing() && !Mediation().videoEnded() && frame < 200; ++frame) {
    PressAt(GamePilot::ButtonCentre(*ui().mainMenu, beneath[static_cast<std::size_t>(frame) % beneath.size()]));
    EXPECT_EQ(ui().currState, UISTATE::MENU) << "frame " << frame;
    EXPECT_FALSE(gm().IsGameplay) << "frame " << frame;
    EXPECT_FALSE(Shown(ui().tutorial)) << "frame " << frame;
  }
  EXPECT_TRUE(events().Named("button_click").empty()) << "a button under the video took a tap";
  Mediation().Close();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(gm().UpgradeLevel(), upgradeLevel + 1) << "the video played to its end pays";
  EXPECT_TRUE(Shown(ui().mainMenu));
}

// The back key closes a playing video, and only the video: the menu does not also ask to quit.
TEST_F(ScreenMidFlow, TheBackKeyUnderAPlayingVideoClosesOnlyTheVideo) {
  BootToMenu();
  ASSERT_TRUE(app().RunUntil([&] { return AdsManager::Instance()->IsRewardedVideoReady(); }, 5.0));
  OfferVideoUpgrade();
  const int upgradeLevel = gm().UpgradeLevel();
  ASSERT_TRUE(Tap(ui().mainMenu, "RVUpgrade"));
  ASSERT_TRUE(Mediation().isShowing());
  PressBack();
  app().RunSeconds(0.5);
  EXPECT_FALSE(Mediation().isShowing());
  EXPECT_EQ(gm().UpgradeLevel(), upgradeLevel) << "a video closed early pays nothing";
  EXPECT_EQ(ui().currState, UISTATE::MENU);
  EXPECT_FALSE(Shown(ui().leave));
  EXPECT_TRUE(Shown(ui().mainMenu));
}

// The notice started on the menu is cut short by the shop; back on the menu it must not stay.
TEST_F(ScreenMidFlow, TheAdsNotReadyNoticeDoesNotOutliveAVisitToTheShop) {
  StoreReturningPlayer();
  SetUpGameScene(app());
  Mediation().settings.fillRate = 0.0;
  ASSERT_TRUE(app().RunUntil([&] { return ui().booted(); }, 10.0));
  ASSERT_TRUE(Settle());
  OfferVideoUpgrade();
  ASSERT_TRUE(Tap(ui().mainMenu, "RVUpgrade"));
  UIMenu& menu = *ui().uiMenu;
  ASSERT_TRUE(Shown(menu.notice.adsNotReady));
  app().RunSeconds(1.0);
  ASSERT_TRUE(Tap(ui().mainMenu, "Shop"));
  ASSERT_TRUE(Settle());
  ASSERT_EQ(ui().currState, UISTATE::SHOP);
  PressBack();
  ASSERT_TRUE(Settle());
  ASSERT_EQ(ui().currState, UISTATE::MENU);
  EXPECT_FALSE(Shown(menu.notice.adsNotReady)) << "the menu's refresh hides a notice cut short";
  EXPECT_FALSE(Shown(menu.notice.checkConnection));
  app().RunSeconds(4.0);
  EXPECT_FALSE(Shown(menu.notice.adsNotReady));
  ASSERT_TRUE(Tap(ui().mainMenu, "RVUpgrade"));
  EXPECT_TRUE(Shown(menu.notice.adsNotReady)) << "and it still shows for the next request";
}

// The scale an object is drawn at: its own and its ancestors' up to the screen's root.
Vec2 DrawnScale(const Transform& object) {
  Vec2 scale(1.0f);
  for (const Transform* t = &object; t; t = t->parent()) {
    scale.x *= t->localScale().x;
    scale.y *= t->localScale().y;
  }
  return scale;
}

// The hint before each of the first three runs shows its title, hand and "Tap to start" at
// full size; each run is left through the pause panel's Home, as a player may.
TEST_F(ScreenMidFlow, TheSteeringHintShowsWholeBeforeEachOfTheFirstThreeRuns) {
  Boot();
  ASSERT_TRUE(Tap(ui().firstTutorial, "Next"));
  app().RunSeconds(0.6);
  ASSERT_TRUE(Tap(ui().firstTutorial, "Start"));
  for (int run = 1; run <= 3; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    app().RunSeconds(0.3);
    ASSERT_TRUE(Shown(ui().tutorial));
    GameObject* hint = test::FindDescendant(*ui().tutorial, "Hint");
    ASSERT_TRUE(hint);
    for (const char* piece : {"Title", "Hand", "TapHint", "Text"}) {
      SCOPED_TRACE(piece);
      GameObject* part = test::FindDescendant(*hint, piece);
      ASSERT_TRUE(part);
      EXPECT_TRUE(part->activeInHierarchy());
      const Vec2 scale = DrawnScale(part->transform());
      EXPECT_NEAR(scale.x, 1.0f, 1e-3f);
      EXPECT_NEAR(scale.y, 1.0f, 1e-3f);
    }
    ASSERT_TRUE(Tap(ui().tutorial, "Close"));
    ASSERT_TRUE(app().RunUntil([&] { return gm().IsGameplay && Idle(); }, 2.0));
    EXPECT_EQ(gm().TutorialCount(), run);
    app().RunSeconds(0.5);
    ASSERT_TRUE(Tap(ui().gameplay, "Pause"));
    ASSERT_TRUE(Tap(ui().gameplay, "Home"));
    ASSERT_TRUE(app().RunUntil([&] { return ui().currState == UISTATE::MENU && Idle(); }, 3.0));
    ASSERT_TRUE(Tap(ui().mainMenu, "Play"));
  }
  EXPECT_FALSE(Shown(ui().tutorial)) << "the fourth run starts without the hint";
  EXPECT_TRUE(gm().IsGameplay);
}

struct CanvasBox {
  Vec2 min, max;
};
CanvasBox BoxOf(const ui::RectTransform& rect) {
  return {rect.LocalToCanvas(rect.rect().min), rect.LocalToCanvas(rect.rect().max)};
}
bool Overlap(const CanvasBox& a, const CanvasBox& b) {
  constexpr float kPixel = 0.5f;
  return a.min.x < b.max.x - kPixel && b.min.x < a.max.x - kPixel && a.min.y < b.max.y - kPixel &&
         b.min.y < a.max.y - kPixel;
}

// Once a page of "How to play" has slid in, nothing of the other page shows in the window.
TEST_F(ScreenMidFlow, EachPageOfHowToPlayShowsAloneInItsWindow) {
  Boot();
  GameObject& pages = *test::FindDescendant(*ui().firstTutorial, "Pages");
  const CanvasBox window = BoxOf(*ui::RectOf(pages));
  struct Case {
    const char* hidden;
    bool turned;
  };
  for (const Case c : {Case{"Page2", false}, Case{"Page1", true}}) {
    SCOPED_TRACE(c.hidden);
    if (c.turned) {
      ASSERT_TRUE(Tap(ui().firstTutorial, "Next"));
      app().RunSeconds(0.7);
    }
    for (ui::Graphic* graphic : test::FindDescendant(pages, c.hidden)->GetComponentsInChildren<ui::Graphic>()) {
      SCOPED_TRACE(graphic->gameObject().name);
      EXPECT_FALSE(Overlap(BoxOf(*ui::RectOf(graphic->gameObject())), window));
    }
  }
}

}  // namespace
}  // namespace velto
