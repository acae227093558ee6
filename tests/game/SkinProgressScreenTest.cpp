// The skin progress screen on the real game: the bar after each of five levels, the
// target search over the progress skins, dropping the target, the video that unlocks it,
// and the level counter moved on exactly once on every way out, with the next stage built.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/Sprites.h"
#include "core/PrefsExt.h"
#include "platform/Log.h"
#include "platform/services/LocalAdMediation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "support/GameFixture.h"
#include "ui/rewards/UIGetSkin.h"

namespace velto {
namespace {

// Progress runs from 1 to 5 and starts again every five levels: 5 fills the bar, 6 is back at 1,
// and 151, thirty rounds of five plus one, gives 1. Zero and negative levels continue the same
// cycle downwards, so 0 gives 5 and -3 gives 2.
TEST(SkinProgress, TheLevelJustWonGivesTheFifthsOfTheBar) {
  const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {4, 4}, {5, 5}, {6, 1}, {10, 5}, {151, 1}, {0, 5}, {-3, 2}};
  for (const auto& [level, fifths] : cases) EXPECT_EQ(UIGetSkin::Progress(level), fifths) << "level " << level;
}

// Open() brings the screen up for a level, WaitForButtons() lets the bar finish, and
// BackOnTheMenu() confirms that the way out has ended. Cases looped over in one test share the
// running game, so state left by one reaches the next unless it is set again.
class SkinProgressScreen : public test::GameTest {
 protected:
  void SetUp() override {
    BootToMenu();
    // Set after the boot, because Mediation() dereferences what it finds in the scene. At one
    // second, a run of 1.1 passes the end of the video and one of 0.3 does not.
    Mediation().settings.videoSeconds = 1.0;
  }
  UIGetSkin& screen() { return *ui().uiProgressSkin; }
  LocalAdMediation& Mediation() { return *scene().FindFirst<LocalAdMediation>(true); }
  bool Shown(const Ref<GameObject>& object) { return object && object->activeInHierarchy(); }
  bool Shown(const Ref<ui::Button>& button) { return button && button->gameObject().activeInHierarchy(); }
  bool Shown(const Ref<ui::Label>& label) { return label && label->gameObject().activeInHierarchy(); }

  // Clears skins 6 to 8 first, so that nothing unlocked by an earlier case carries over; skins
  // below 6 are left as they were.
  void Own(std::initializer_list<int> skins) {
    for (int skin : {6, 7, 8}) gm().skinBought[static_cast<std::size_t>(skin)] = false;
    for (int skin : skins) gm().skinBought[static_cast<std::size_t>(skin)] = true;
    gm().SaveSkinBought();
  }
  // The screen as a won normal stage leads to it: from play through the win screen's state.
  void Open(int level) {
    gm().SetLevel(level);
    gm().SetBonusLevel(false);
    for (UISTATE state : {UISTATE::INGAME, UISTATE::WIN, UISTATE::PROGRESS_SKIN}) {
      ui().UIState(state, 0);
      // A failed ASSERT leaves only this helper, not the test that called it.
      ASSERT_TRUE(app().RunUntil([&] { return ui().currState == state; }, 2.0));
    }
    // Drops the events of the way here, so that an index into Named() counts from this showing.
    events().Clear();
  }
  // Runs until the bar animation has shown the buttons.
  void WaitForButtons() { ASSERT_TRUE(app().RunUntil([&] { return Shown(screen().cont[1]); }, 3.0)); }
  void WaitForVideo() {
    ASSERT_TRUE(app().RunUntil([&] { return AdsManager::Instance()->IsRewardedVideoReady(); }, 5.0));
  }
  bool BackOnTheMenu() { return app().RunUntil([&] { return ui().currState == UISTATE::MENU && Idle(); }, 4.0); }
  // A dash instead of a null dereference when there is no stage, so the comparison fails with a
  // readable value.
  std::string Stage() { return gm().environment ? gm().environment->name : "-"; }
};

TEST_F(SkinProgressScreen, TheBarFillsAFifthPerLevelAndCountsUpToIt) {
  struct Case {
    int level;
    std::string before, after;
    bool full;
    int levelAfter;
    bool bonusAfter;
  };
  // Level 3 is the odd one: its number stays and the bonus flag is set instead, so a bonus stage
  // comes before level 4. Level 11 starts a new bar at 0%.
  const Case cases[] = {
      {1, "0%", "20%", false, 2, false}, {2, "20%", "40%", false, 3, false}, {3, "40%", "60%", false, 3, true},
      {4, "60%", "80%", false, 5, false}, {5, "80%", "100%", true, 6, false}, {11, "0%", "20%", false, 12, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Open(c.level);
    EXPECT_EQ(screen().percent->text, c.before);
    EXPECT_FALSE(Shown(screen().cont[1])) << "no button while the bar fills";
    // From 0% to 20% in steps of two the label reads 0, 2, 4 and so on to 20, which is eleven
    // different texts with the starting one. The loop reads it once per frame and keeps it when it
    // changes.
    std::vector<std::string> labels{screen().percent->text};
    while (!Shown(screen().cont[1]) && labels.size() < 40) {
      app().Frame();
      if (screen().percent->text != labels.back()) labels.push_back(screen().percent->text);
    }
    EXPECT_EQ(labels.size(), 11u) << "ten steps of two";
    EXPECT_EQ(labels.back(), c.after);
    EXPECT_FLOAT_EQ(screen().fill->fillAmount(), UIGetSkin::Progress(c.level) / 5.0f);
    EXPECT_EQ(Shown(screen().fullBar), c.full);
    EXPECT_EQ(Shown(screen().tadaa), c.full);
    EXPECT_EQ(Shown(screen().percent), !c.full) << "a full bar shows its celebration instead";
    EXPECT_EQ(screen().background->sprite, screen().backgroundSpr[c.full ? 1 : 0]);
    EXPECT_EQ(Shown(screen().cont[0]), !c.full) << "a full bar cannot be kept for later";
    EXPECT_TRUE(Shown(screen().getSkin));
    // Longer than the half second a full bar waits before it moves the level, so one check serves
    // both kinds of bar.
    app().RunSeconds(0.6);
    EXPECT_EQ(gm().Level(), c.levelAfter);
    EXPECT_EQ(gm().BonusLevel(), c.bonusAfter);
    EXPECT_FALSE(Shown(screen().transition)) << "the flash is over";
    ASSERT_TRUE(Tap(ui().progressSkin, "SkipSkin"));
    ASSERT_TRUE(BackOnTheMenu());
    EXPECT_EQ(gm().Level(), c.levelAfter) << "leaving does not move the level again";
  }
}

TEST_F(SkinProgressScreen, TheLevelMovesOnWithTheButtonsOrHalfASecondAfterAFullBar) {
  Open(1);
  app().RunSeconds(1.3);
  EXPECT_EQ(gm().Level(), 1) << "still filling";
  WaitForButtons();
  EXPECT_EQ(gm().Level(), 2) << "in the step that shows the buttons";
  ASSERT_TRUE(Tap(ui().progressSkin, "Continue"));
  ASSERT_TRUE(BackOnTheMenu());

  Open(5);
  WaitForButtons();
  EXPECT_EQ(gm().Level(), 5);
  EXPECT_TRUE(Shown(screen().transition)) << "the flash is still up";
  // 0.45 and then 0.1 more put the two checks on either side of the half second.
  app().RunSeconds(0.45);
  EXPECT_EQ(gm().Level(), 5);
  app().RunSeconds(0.1);
  EXPECT_EQ(gm().Level(), 6);
}

// The search starts at the stored skin, steps down past owned ones to 6 and wraps to 8. Stored 7
// with 7 and 6 owned passes both and ends at 8; stored 42 counts as 8, and gives 7 if 8 is owned.
TEST_F(SkinProgressScreen, TheTargetIsTheNextMissingProgressSkinDownwards) {
  struct Case {
    int stored;
    std::set<int> owned;
    int target;
  };
  const Case cases[] = {
      {-1, {}, 8},      // a new profile aims at the last one
      {8, {8, 7}, 6},   // owned ones are skipped
      {5, {}, 8},       // a dropped 6 wraps round
      {6, {6}, 8},      // and so does an owned 6
      {7, {7, 6}, 8},
      {8, {8}, 7},
      {42, {}, 8},      // a damaged value is taken as the last one
      {42, {8}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    for (int skin : {6, 7, 8}) gm().skinBought[static_cast<std::size_t>(skin)] = c.owned.count(skin) > 0;
    gm().SetRandomSkin(c.stored);
    log::ClearRecent();
    Open(2);
    EXPECT_EQ(gm().RandomSkin(), c.target);
    EXPECT_EQ(UserData::Load().randomSkin, c.target) << "the target is stored";
    // The silhouettes begin at skin 6 and the full pictures at skin 0, so target 7 is the second
    // silhouette and kSkin0 + 7.
    EXPECT_EQ(screen().skinImg[0]->sprite, sprites::kSkinSilhouette6 + c.target - 6);
    EXPECT_EQ(screen().skinImg[1]->sprite, sprites::kSkin0 + c.target);
    // Only the value above 8 is reported; -1 and 5 lead to 8 without this log line.
    EXPECT_EQ(log::Contains("out of range"), c.stored > 8);
    // Tried again on each step, because the button appears only once the bar has filled.
    ASSERT_TRUE(app().RunUntil([&] { return Tap(ui().progressSkin, "Continue"); }, 3.0));
    ASSERT_TRUE(BackOnTheMenu());
  }
}

TEST_F(SkinProgressScreen, DroppingTheTargetAimsTheNextShowingLower) {
  Own({});
  gm().SetRandomSkin(6);
  Open(2);
  WaitForButtons();
  ASSERT_TRUE(Tap(ui().progressSkin, "SkipSkin"));
  // Dropping just stores the number one lower, 6 to 5, even though 5 is no progress skin; the next
  // showing does the wrapping.
  EXPECT_EQ(gm().RandomSkin(), 5);
  ASSERT_TRUE(BackOnTheMenu());
  Open(3);
  EXPECT_EQ(gm().RandomSkin(), 8) << "below the progress skins the search wraps to the last";
  WaitForButtons();
  ASSERT_TRUE(Tap(ui().progressSkin, "Continue"));
  EXPECT_EQ(gm().RandomSkin(), 8) << "Continue keeps the target";
}

TEST_F(SkinProgressScreen, AVideoUnlocksAndPutsOnTheTargetWhateverTheBarShows) {
  Own({8});
  gm().SetRandomSkin(8);
  WaitForVideo();
  // Level 2 leaves the bar at 40%, so the unlock cannot come from a full bar. The stored 8 is
  // owned, which moves the target to 7.
  Open(2);
  EXPECT_EQ(gm().RandomSkin(), 7);
  WaitForButtons();
  ASSERT_TRUE(Tap(ui().progressSkin, "GetSkin"));
  ASSERT_TRUE(Mediation().isShowing());
  EXPECT_EQ(events().Named("rv_show").at(0).params.at(0).second, "get_skin");
  app().RunSeconds(1.1);
  ASSERT_TRUE(Tap(scene().FindObject("RewardedVideo"), "CloseVideo"));
  EXPECT_TRUE(gm().skinBought[7]);
  EXPECT_EQ(gm().SkinUsed(), 7);
  EXPECT_EQ(gm().RandomSkin(), 7) << "the target stays until the next showing moves past it";
  EXPECT_TRUE(PrefsExt::GetBool("SaveSkinBought7"));
  EXPECT_EQ(UserData::Load().usedSkin, 7);
  ASSERT_TRUE(BackOnTheMenu());
  EXPECT_EQ(gm().Level(), 3) << "the bar is not reset: it follows the level";
  EXPECT_TRUE(playerBall().skins[7]->activeSelf()) << "the ball on the next stage wears it";
  Open(3);
  EXPECT_EQ(gm().RandomSkin(), 6);
}

TEST_F(SkinProgressScreen, EveryWayOutMovesTheLevelOnOnceAndBuildsTheStageOfTheNewLevel) {
  enum class Exit {
    Continue, Skip, SkipAtOnceOnAFullBar, DoubleContinue, Video, VideoClosedEarly, NoVideoThenContinue
  };
  struct Case {
    Exit exit;
    int level;
    int levelAfter;
    std::string stage;
  };
  const Case cases[] = {
      {Exit::Continue, 1, 2, "Stage2"},
      {Exit::Skip, 2, 3, "Stage3"},
      {Exit::SkipAtOnceOnAFullBar, 5, 6, "Stage6"},
      {Exit::DoubleContinue, 6, 7, "Stage7"},
      {Exit::Video, 10, 11, "Stage11"},
      {Exit::VideoClosedEarly, 11, 12, "Stage12"},
      {Exit::NoVideoThenContinue, 12, 13, "Stage13"},
      {Exit::Continue, 3, 3, "Bonus1"},  // the bonus stage after level 3 keeps its number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Own({});
    if (c.exit == Exit::Video || c.exit == Exit::VideoClosedEarly) WaitForVideo();
    // Nothing in the loop puts the mediation back, so a case that needs a video has to stand
    // before this one in the table.
    if (c.exit == Exit::NoVideoThenContinue) AdsManager::Instance()->mediation = nullptr;
    Open(c.level);
    const int target = gm().RandomSkin();
    WaitForButtons();
    switch (c.exit) {
      case Exit::Continue: ASSERT_TRUE(Tap(ui().progressSkin, "Continue")); break;
      case Exit::Skip: ASSERT_TRUE(Tap(ui().progressSkin, "SkipSkin")); break;
      case Exit::SkipAtOnceOnAFullBar:
        // Scaled time lagging behind real time (as after a long frame): the stage cover
        // closes on real time before the full bar's wait on scaled time is over.
        app().time().SetTimeScale(0.25f);
        // At a scale of 0.25 the half-second wait takes two real seconds.
        ASSERT_TRUE(Tap(ui().progressSkin, "SkipSkin"));
        break;
      case Exit::DoubleContinue:
        ASSERT_TRUE(Tap(ui().progressSkin, "Continue"));
        // The tap has already started the way out. Called again with both argument values, the
        // handler must neither move the level past 7 nor lower the target.
        screen().Continue(false);
        screen().Continue(true);
        break;
      case Exit::Video:
      case Exit::VideoClosedEarly:
        ASSERT_TRUE(Tap(ui().progressSkin, "GetSkin"));
        app().RunSeconds(c.exit == Exit::Video ? 1.1 : 0.3);
        ASSERT_TRUE(Tap(scene().FindObject("RewardedVideo"), c.exit == Exit::Video ? "CloseVideo" : "SkipVideo"));
        break;
      case Exit::NoVideoThenContinue:
        ASSERT_TRUE(Tap(ui().progressSkin, "GetSkin"));
        EXPECT_TRUE(Shown(screen().notice.adsNotReady));
        EXPECT_EQ(ui().currState, UISTATE::PROGRESS_SKIN);
        ASSERT_TRUE(Tap(ui().progressSkin, "Continue"));
        break;
    }
    ASSERT_TRUE(BackOnTheMenu());
    app().RunSeconds(1.0);  // anything left waiting on the hidden screen would act by now
    // Put back only after the extra second, so that the slow scale of the full-bar case holds
    // through that wait and does not reach the next case.
    app().time().SetTimeScale(1.0f);
    EXPECT_EQ(gm().Level(), c.levelAfter);
    EXPECT_EQ(Stage(), c.stage);
    EXPECT_FALSE(Shown(ui().progressSkin));
    if (c.exit == Exit::Video) {
      EXPECT_TRUE(gm().skinBought[static_cast<std::size_t>(target)]);
    } else if (c.exit == Exit::VideoClosedEarly) {
      EXPECT_EQ(gm().RandomSkin(), target - 1) << "a failed video drops the target";
    } else if (c.exit == Exit::DoubleContinue) {
      EXPECT_EQ(gm().RandomSkin(), target) << "the stale drop did nothing";
    }
  }
}

TEST_F(SkinProgressScreen, ANoticeLeftUpWhenThePlayerLeftIsGoneNextTime) {
  AdsManager::Instance()->mediation = nullptr;
  Open(1);
  WaitForButtons();
  ASSERT_TRUE(Tap(ui().progressSkin, "GetSkin"));
  ASSERT_TRUE(Tap(ui().progressSkin, "Continue"));
  ASSERT_TRUE(BackOnTheMenu());
  // A second showing in the same session has to start without the notice that GetSkin raised in
  // the first, where no mediation was set.
  Open(2);
  EXPECT_FALSE(Shown(screen().notice.adsNotReady));
  EXPECT_FALSE(Shown(screen().notice.checkConnection));
}

// The screen comes up only after a normal win with a progress skin still missing. After a bonus
// win, or with skins 6 to 8 owned, the win screen's Continue goes past it, and the level still has
// to move from 4 to 5 once.
TEST_F(SkinProgressScreen, ANormalWinLeadsHereAndTheLevelMovesOnOnceOnEveryPath) {
  struct Case {
    bool bonus;
    bool allSkins;
    bool screenShown;
  };
  for (const Case c : {Case{false, false, true}, Case{false, true, false}, Case{true, false, false}}) {
    SCOPED_TRACE(std::string(c.bonus ? "bonus" : "normal") + (c.allSkins ? ", every skin owned" : ""));
    gm().SetLevel(4);
    gm().SetBonusLevel(c.bonus);
    if (c.allSkins)
      Own({6, 7, 8});
    else
      Own({});
    gm().TempMoney = 100;
    ui().UIState(UISTATE::INGAME, 0);
    ui().UIState(UISTATE::WIN, 0);
    ASSERT_TRUE(app().RunUntil([&] { return ui().currState == UISTATE::WIN && Idle(); }, 2.0));
    ASSERT_TRUE(Tap(ui().win, "Continue"));
    app().RunSeconds(1.6);
    EXPECT_EQ(Shown(ui().progressSkin), c.screenShown);
    if (c.screenShown) {
      EXPECT_FALSE(Shown(ui().win));
      EXPECT_EQ(gm().Level(), 4) << "the win screen leaves the level to the skin progress screen";
      ASSERT_TRUE(app().RunUntil([&] { return Tap(ui().progressSkin, "Continue"); }, 3.0));
    }
    ASSERT_TRUE(BackOnTheMenu());
    EXPECT_EQ(gm().Level(), 5);
    EXPECT_FALSE(gm().BonusLevel());
    EXPECT_EQ(Stage(), "Stage5");
  }
}

}  // namespace
}  // namespace velto
