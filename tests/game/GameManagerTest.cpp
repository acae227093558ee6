/*
 * Exercises one run of the game from stage loading to its end: which stage is asked for, what a
 * win or loss pays and logs, which screen follows, and how a revive or a challenge behaves. The
 * fixture swaps the real stages for small built ones and records each name asked for. A test calls
 * Preload first, since that builds the stage the controller and player come from, then sets state
 * by hand, calls the game manager and runs simulated time forward. Results are read from logged
 * events, the current screen and the manager's own fields.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/Log.h"
#include "platform/Random.h"
#include "services/Const.h"
#include "support/GameFixture.h"

namespace velto {
namespace {

// Stages here are tiny: a controller, a finish line with a hole for every letter and a
// chest (so either kind of run can end), a player ball with letter C.
class GameManagerTest : public test::ManagersTest {
 protected:
  GameManagerTest() {
    // Makes a provider for one kind of stage. The provider receives the part of the path after the
    // registered prefix, so a request for level 77 is recorded as "Stage77" and a bonus as
    // "Bonus1".
    auto stage = [this](const std::string& kind) {
      return [this, kind](const std::string& rest) {
        requested.push_back(kind + rest);
        return std::make_shared<Template>(Template{kind + rest, [this](GameObject& root) { BuildStage(root); }});
      };
    };
    app().assets().RegisterProvider(Const::STAGE_PATH, stage("Stage"));
    app().assets().RegisterProvider(Const::BONUS_PATH, stage("Bonus"));
    gm->objectParent = &scene().CreateObject("Stages");
  }

  void BuildStage(GameObject& root) {
    Scene& s = root.scene();
    auto* controller = root.AddComponent<LevelController>();
    GameObject& line = s.CreateObject("Finish Line", &root.transform());
    GameObject& finish = s.CreateObject("Finish", &line.transform());
    // The finish at z 200 is the full length of the track for the progress test, so a ball at z 50
    // is a quarter of the way.
    finish.transform().SetLocalPosition({0, 0, 200});
    controller->finish = &finish.transform();
    finish.tag = "Finish";
    finish.AddComponent<BoxCollider>()->isTrigger = true;
    for (int j = 0; j < LevelController::kHoleCount; ++j) {
      GameObject& hole = s.CreateObject("Hole", &line.transform());
      // Holes lie beyond the finish, five units apart: hole 0 at z 210, hole 1 at z 215 and so on.
      hole.transform().SetLocalPosition({0, -2, 210.0f + 5.0f * static_cast<float>(j)});
      GameObject& bottom = s.CreateObject("Bottom", &hole.transform());
      bottom.tag = "Hole";
      bottom.AddComponent<BoxCollider>();
      controller->finishHoles.push_back(&hole.transform());
    }
    GameObject& chest = s.CreateObject("Chest", &line.transform());
    chest.tag = "Chest";
    chest.transform().SetLocalPosition({0, 0, 400});
    chest.AddComponent<BoxCollider>();
    GameObject& ball = s.CreateObject("Player", &root.transform());
    ball.transform().SetLocalPosition({0, 0.5f, 0});
    ball.AddComponent<Rigidbody>();
    ball.AddComponent<SphereCollider>();
    // Letters count from zero here, so 2 is C. The events log the same letter counted from one, as
    // 3.
    ball.AddComponent<MergeBall>()->currText = 2;
    ball.AddComponent<PlayerMovement>();
    // Read while the stage is being built, so a test must fill revivePoints before Preload. The
    // points sit at x 3, off the middle, which lets the revive test see that only their z is
    // taken.
    for (float z : revivePoints) {
      GameObject& point = s.CreateObject("Revive", &root.transform());
      point.transform().SetLocalPosition({3, 0, z});
      controller->revivePoint.push_back(&point.transform());
    }
  }

  // A failed ASSERT inside a helper leaves only the helper. The test goes on after it, so later
  // failures may just follow from this one.
  void Preload() { ASSERT_TRUE(RunToEnd(gm->Preload())); }
  void LoadLevel() { ASSERT_TRUE(RunToEnd(gm->LoadLevel(false))); }
  // The reference belongs to the stage now loaded. LoadLevel replaces that stage, so fetch the
  // player again afterwards instead of keeping it.
  PlayerMovement& player() { return *gm->LevelController->playerMove; }

  std::vector<std::string> requested;
  std::vector<float> revivePoints;
};

TEST_F(GameManagerTest, NormalStagesFollowTheLevelUpTo150) {
  Preload();
  for (int level : {1, 2, 77, 150}) {
    gm->SetLevel(level);
    LoadLevel();
    EXPECT_EQ(requested.back(), "Stage" + std::to_string(level));
  }
}

TEST_F(GameManagerTest, LevelsBeyond150DrawAStageBelow150EveryLoad) {
  Preload();
  // A fixed seed makes the 40 draws the same on each run, so the count of different stages below
  // cannot pass or fail by luck.
  Random::Seed(7);
  gm->SetLevel(151);
  std::set<std::string> drawn;
  for (int i = 0; i < 40; ++i) {
    LoadLevel();
    drawn.insert(requested.back());
    // Skips the five letters of "Stage" to leave the number.
    const int n = std::stoi(requested.back().substr(5));
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 149);
  }
  EXPECT_GT(drawn.size(), 10u) << "retries should draw different stages";
}

struct BonusCase {
  int level;
  int expectedBonus;  // 0: random 1..29
};

class BonusChoice : public GameManagerTest, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(BonusChoice, PicksTheBonusStageOfTheLevel) {
  Preload();
  gm->SetLevel(GetParam().level);
  gm->SetBonusLevel(true);
  LoadLevel();
  if (GetParam().expectedBonus > 0) {
    EXPECT_EQ(requested.back(), "Bonus" + std::to_string(GetParam().expectedBonus));
    EXPECT_EQ(gm->BonusLevelInt, GetParam().expectedBonus);
  } else {
    EXPECT_GE(gm->BonusLevelInt, 1);
    EXPECT_LE(gm->BonusLevelInt, 29);
  }
}

// The fixed cases fit level / 5 in whole numbers, raised to at least 1: 3 and 8 give 1, 13 gives
// 2, 153 gives 30. Level 158 would give 31, and there the stage is drawn at random instead.
INSTANTIATE_TEST_SUITE_P(Levels, BonusChoice,
                         ::testing::Values(BonusCase{3, 1}, BonusCase{8, 1}, BonusCase{13, 2}, BonusCase{153, 30},
                                           BonusCase{158, 0}));

TEST_F(GameManagerTest, AMissingStageWarnsAndBuildsStageOne) {
  // This full path wins over the general stage provider. It returns no template and records
  // nothing, so the last recorded name can only come from the fallback to stage 1.
  app().assets().RegisterProvider("Prefabs/Stages/Stage4", [](const std::string&) { return TemplatePtr(); });
  Preload();
  gm->SetLevel(4);
  log::ClearRecent();
  LoadLevel();
  EXPECT_TRUE(log::Contains("This Path: Prefabs/Stages/Stage4 may not be found, therefore return null"));
  EXPECT_EQ(requested.back(), "Stage1");
  EXPECT_TRUE(gm->LevelController);
}

TEST_F(GameManagerTest, LoadLevelResetsTheRunAndReplacesTheStage) {
  Preload();
  // A Ref turns false once its object is destroyed, which is how the check below sees that the old
  // stage is really gone.
  Ref<GameObject> first = gm->environment;
  gm->TempMoney = 400;
  // Every value the load must reset is first moved off its resting value, or the checks would pass
  // without any reset.
  gm->IsGameplay = gm->IsSpike = gm->IsRevive = true;
  AudioManager::Instance()->pitch = 2.2f;
  LoadLevel();
  EXPECT_FALSE(first);
  EXPECT_TRUE(gm->environment);
  EXPECT_EQ(gm->TempMoney, 0);
  EXPECT_FALSE(gm->IsGameplay || gm->IsSpike || gm->IsRevive);
  EXPECT_FLOAT_EQ(AudioManager::Instance()->pitch, 1.0f);
  EXPECT_EQ(scene().physics().gravity(), Vec3(0, -20, 0));
  EXPECT_EQ(gm->Player, &player().gameObject());
}

struct RewardCase {
  int hole;
  int prestige;
  int expected;
};

class FinishReward : public GameManagerTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(FinishReward, AWinPaysTheHoleTimesPrestige) {
  Preload();
  gm->SetPrestige(GetParam().prestige);
  gm->LevelController->finishID = GetParam().hole;
  gm->FinishGame(true, 0);
  EXPECT_EQ(gm->TempMoney, GetParam().expected);
}

// The expected coins fit (100 + 50 * hole) * (prestige + 1): hole 25 at prestige 2 gives 1350 * 3
// = 4050, and hole 10 at prestige 1 gives 600 * 2 = 1200. The last two rows go past the int range,
// one already at prestige + 1, and must stop at 2147483647.
INSTANTIATE_TEST_SUITE_P(Holes, FinishReward,
                         ::testing::Values(RewardCase{0, 0, 100}, RewardCase{25, 2, 4050}, RewardCase{10, 1, 1200},
                                           RewardCase{25, 2147483647, 2147483647}, RewardCase{0, 2147483646, 2147483647}));

TEST_F(GameManagerTest, AWinLogsLevelEndThenShowsTheWinScreen) {
  Preload();
  gm->SetLevel(2);
  gm->SetUpgradeLevel(3);
  gm->SetSkinUsed(4);
  // The attribution event is sent under its token, so a known token lets the test find it by name.
  ads->adjustTokens[static_cast<int>(ADJUST_EVENT::COMPLETE_LEVEL)] = "lvdone";
  gm->FinishGame(true, 0);
  app().RunSeconds(3.3);
  EXPECT_TRUE(events().Named("level_end").empty()) << "the win waits 3.5 s";
  app().RunSeconds(0.4);
  ASSERT_EQ(events().Named("level_end").size(), 1u);
  // Order counts in this comparison as well as content. The skin is logged from one, so skin 4
  // appears as 5.
  const EventParams expected{{"关卡", "2"},           {"starting_letter", "C"}, {"starting_letter_int", "3"},
                             {"ending_letter", "C"},  {"ending_letter_int", "3"}, {"skin_int", "5"},
                             {"connection_status", "online"}};
  EXPECT_EQ(events().Named("level_end")[0].params, expected);
  ASSERT_EQ(events().Named("lvdone").size(), 1u);
  EXPECT_EQ(events().Named("lvdone")[0].kind, "attribution");
  app().RunFrames(2);
  EXPECT_EQ(UIManager::Instance()->currState, UISTATE::WIN);
}

TEST_F(GameManagerTest, ALossWithoutReviveLogsLevelFailWithItsReason) {
  Preload();
  player().failReason = "out";
  app().device().reachability = Reachability::NotReachable;
  // For a loss the second argument is the wait in seconds, so nothing is logged at 2.9 s and the
  // event is there by 3.1 s.
  gm->FinishGame(false, 3);
  app().RunSeconds(2.9);
  EXPECT_TRUE(events().Named("level_fail").empty());
  app().RunSeconds(0.2);
  ASSERT_EQ(events().Named("level_fail").size(), 1u);
  const EventParams params = events().Named("level_fail")[0].params;
  // A failure logs the seven values of a win plus fail_reason, which goes in at index 5 and moves
  // the skin and connection up by one. The size is asserted first because the indexes below rely
  // on it.
  ASSERT_EQ(params.size(), 8u);
  EXPECT_EQ(params[5], (std::pair<std::string, std::string>{"fail_reason", "out"}));
  EXPECT_EQ(params[6].first, "skin_int");
  EXPECT_EQ(params[7], (std::pair<std::string, std::string>{"connection_status", "offline"}));
  app().RunFrames(2);
  EXPECT_EQ(UIManager::Instance()->currState, UISTATE::LOSE);
}

TEST_F(GameManagerTest, ALossOffersAReviveOnlyOncePerRunAndOnlyWhenEnabled) {
  Preload();
  ads->firebaseInit->reviveEnable = true;
  gm->FinishGame(false, 0);
  app().RunFrames(3);
  EXPECT_EQ(UIManager::Instance()->currState, UISTATE::REVIVE);
  EXPECT_TRUE(events().Named("level_fail").empty());

  // Marks the revive as already used in this run, so the next loss goes straight to the lose
  // screen and is logged.
  gm->IsRevive = true;
  gm->FinishGame(false, 0);
  app().RunFrames(3);
  EXPECT_EQ(UIManager::Instance()->currState, UISTATE::LOSE);
  EXPECT_EQ(events().Named("level_fail").size(), 1u);
}

// Wait shares Chronos's wait: the scaled one holds while the game is paused, the
// real-time one (third argument) does not, and each runs its action once.
TEST_F(GameManagerTest, TheTwoWaitsKeepTheirClocksThroughAPause) {
  int scaled = 0, real = 0;
  // With the scale at zero the 1.2 s below add nothing to the scaled wait, which then needs its
  // whole second after the scale returns to 1.
  app().time().SetTimeScale(0.0f);
  gm->StartRoutine(gm->Wait([&] { ++scaled; }, 1.0f));
  gm->StartRoutine(gm->Wait([&] { ++real; }, 1.0f, true));
  app().RunSeconds(1.2);
  EXPECT_EQ(real, 1);
  EXPECT_EQ(scaled, 0);
  app().time().SetTimeScale(1.0f);
  app().RunSeconds(1.2);
  EXPECT_EQ(scaled, 1);
  EXPECT_EQ(real, 1);
}

TEST_F(GameManagerTest, ASecondFinishRestartsTheWait) {
  Preload();
  gm->FinishGame(false, 3);
  app().RunSeconds(2.0);
  // The first wait would end at 3 s and the second ends at 5 s. Nothing logged at 4 s shows the
  // first was dropped, and a single event at 5.2 s shows they did not both fire.
  gm->FinishGame(false, 3);
  app().RunSeconds(2.0);
  EXPECT_TRUE(events().Named("level_fail").empty());
  app().RunSeconds(1.2);
  EXPECT_EQ(events().Named("level_fail").size(), 1u);
}

TEST_F(GameManagerTest, ABonusStageAlwaysEndsOnTheWinScreen) {
  Preload();
  gm->SetLevel(8);
  gm->SetBonusLevel(true);
  gm->SetPrestige(2);
  LoadLevel();
  gm->TempMoney = 150;
  gm->FinishGame(false, 0);
  app().RunSeconds(3.6);
  EXPECT_EQ(gm->TempMoney, 150) << "a lost bonus stage gets no prestige bonus";
  ASSERT_EQ(events().Named("level_end").size(), 1u);
  // A bonus run is named by its bonus stage, "b1" here, and carries no letters.
  EXPECT_EQ(events().Named("level_end")[0].params,
            (EventParams{{"关卡", "b1"}, {"skin_int", "1"}, {"connection_status", "online"}}));
  EXPECT_EQ(UIManager::Instance()->currState, UISTATE::WIN);

  gm->FinishGame(true, 0);
  app().RunSeconds(3.6);
  // A won bonus stage adds 500 coins per prestige to those collected: 150 + 2 * 500 = 1150.
  EXPECT_EQ(gm->TempMoney, 150 + 2 * 500);

  gm->SetPrestige(2147483647);
  gm->FinishGame(true, 0);
  app().RunSeconds(3.6);
  EXPECT_EQ(gm->TempMoney, 2147483647) << "the bonus stays inside the balance";
  EXPECT_EQ(gm->dQuestCurrent[1], 2147483647) << "the coins challenge counts up to its ceiling";
}

TEST_F(GameManagerTest, WinChallengesCountOncePerSlotRule) {
  Preload();
  gm->dQuestID = {0, 2, 3};
  gm->dQuestRequirement = {5, 5, 5};
  gm->IsSpike = false;
  player().mergeBall->currText = 12;
  gm->FinishGame(true, 0);
  // Challenges are counted inside FinishGame itself, before its wait, so no time has to run here.
  EXPECT_EQ(gm->dQuestCurrent, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(app().prefs().GetInt("SaveDQuestCurrent2", 0), 1);

  // Nothing may count in this second win: slot 0 is already complete, the spike flag is set, and
  // the letter is 11, one short of the 12 that counted above.
  gm->dQuestCompletion = {true, false, false};
  gm->IsSpike = true;
  player().mergeBall->currText = 11;
  gm->FinishGame(true, 0);
  EXPECT_EQ(gm->dQuestCurrent, (std::vector<int>{1, 1, 1}));
}

TEST_F(GameManagerTest, ReachingARequirementRaisesTheNoticeOnce) {
  Preload();
  GameObject& notice = scene().CreateObject("Challenge Done");
  notice.SetActive(false);
  UIManager::Instance()->challengeDone = &notice;
  // With a requirement of 2 the first step stays below it and the second reaches it. The third
  // goes past it, where the notice, hidden again by hand, must stay hidden.
  gm->dQuestRequirement = {2, 0, 0};
  gm->ChallengeProgress(0, 1);
  EXPECT_FALSE(notice.activeSelf());
  gm->ChallengeProgress(0, 1);
  EXPECT_TRUE(notice.activeSelf());
  EXPECT_TRUE(gm->IsQuestComplete);
  notice.SetActive(false);
  gm->ChallengeProgress(0, 1);
  EXPECT_FALSE(notice.activeSelf()) << "the notice is raised once per app run";
}

TEST_F(GameManagerTest, ReviveRestartsAtTheNearestPointInTheMiddleOfTheTrack) {
  revivePoints = {10.0f, 40.0f, 70.0f};
  Preload();
  Transform& ball = gm->Player->transform();
  ball.SetLocalScale(Vec3(1.6f));
  // From z 52 the points are 42, 12 and 18 away, so the one at 40 is chosen. The ball keeps its
  // height and moves to x 0.
  ball.SetPosition({2.5f, 0.8f, 52.0f});
  gm->Revive();
  EXPECT_EQ(ball.position(), Vec3(0.0f, 0.8f, 40.0f));
  EXPECT_TRUE(gm->IsRevive);
  EXPECT_FALSE(gm->IsGameplay);
  // The ball is held in place for about a second after a revive, and play resumes only when it is
  // released.
  EXPECT_EQ(player().rb->constraints(), kFreezePosition);
  app().RunSeconds(1.1);
  EXPECT_TRUE(gm->IsGameplay);
  EXPECT_EQ(player().rb->constraints(), kConstraintNone);
  EXPECT_EQ(UIManager::Instance()->currState, UISTATE::INGAME);
}

TEST_F(GameManagerTest, ReviveWithoutPointsStaysWhereTheBallIs) {
  Preload();
  Transform& ball = gm->Player->transform();
  ball.SetPosition({1.0f, 0.5f, 33.0f});
  gm->Revive();
  EXPECT_FLOAT_EQ(ball.position().z, 33.0f);
  // Without points the ball keeps its z but is still moved to the middle of the track.
  EXPECT_FLOAT_EQ(ball.position().x, 0.0f);
}

TEST_F(GameManagerTest, ProgressBarIsZeroOutsidePlayAndUnclampedInside) {
  Preload();
  gm->Player->transform().SetPosition({0, 0.5f, 50});
  EXPECT_EQ(gm->ProgressBar(), 0.0f);
  gm->IsGameplay = true;
  EXPECT_FLOAT_EQ(gm->ProgressBar(), 0.25f);
  // 300 of 200 units gives 1.5, so a caller that needs at most 1 must limit the value itself.
  gm->Player->transform().SetPosition({0, 0.5f, 300});
  EXPECT_FLOAT_EQ(gm->ProgressBar(), 1.5f);
}

TEST(GameManagerMath, VerticalFieldOfViewFromHorizontal) {
  EXPECT_NEAR(GameManager::CalcVertivalFOV(90.0f, 1.0f), 90.0f, 1e-3);
  // Half the angle is taken as a tangent, divided by width over height, and turned back into an
  // angle. A square screen keeps the angle, while 60 degrees across a 9:16 portrait screen becomes
  // about 91.5 degrees upright.
  const float expected = 2.0f * std::atan(std::tan(60.0f * 0.017453292f * 0.5f) / (9.0f / 16.0f)) * 57.29578f;
  EXPECT_NEAR(GameManager::CalcVertivalFOV(60.0f, 9.0f / 16.0f), expected, 1e-4);
  EXPECT_GT(GameManager::CalcVertivalFOV(60.0f, 9.0f / 16.0f), 60.0f);
}

}  // namespace
}  // namespace velto
