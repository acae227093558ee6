// Whole-game scenarios on small stages: the real game scene, headless, with stage files
// written for each case.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/services/LocalAdMediation.h"
#include "platform/ui/Label.h"
#include "support/GameFixture.h"
#include "ui/rewards/UILose.h"
#include "ui/rewards/UIWin.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

// Plays short stages in the headless game and checks how merges, spikes, water, coins, pads,
// chests and revives change a run. A case gives its stage as JSON to BootWith, which writes the
// files, points the game at them and boots. StartRun then sets the ball rolling, and RunUntil or
// RunSeconds steps the game until the outcome can be read. Letters are compared as indexes from 0,
// so A is 0 and D is 3. A case that changes the level or the bonus flag after the boot needs
// Reload, because the stage is already built by then.
class RunScenario : public test::GameTest {
 protected:
  RunScenario() : GameTest(test::HeadlessConfig(Dir())) {}
  // The variable belongs to the whole process. Left set, it would send the next test in the same
  // process to the stages of this one.
  ~RunScenario() override { unsetenv("VELTO_ASSET_DIR"); }

  // The running test's name is part of the folder, so cases do not share stages or a profile. It
  // is static because the base constructor needs the result before this object exists.
  static std::string Dir() {
    return test::TestDataDir(std::string("scenario-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }

  // Writes the stage files of this case and boots the game on them.
  void BootWith(const std::string& stage1, const std::string& bonus1 = "") {
    const fs::path assets = fs::path(app().config().dataDir) / "assets";
    fs::create_directories(assets / "stages");
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete on disk before the boot. Stages 1 and 2 get the same layout, so it does not matter
    // which of the two levels is loaded.
    std::ofstream(assets / "stages" / "stage1.json") << stage1;
    std::ofstream(assets / "stages" / "stage2.json") << stage1;
    if (!bonus1.empty()) std::ofstream(assets / "stages" / "bonus1.json") << bonus1;
    // This has to come before Boot, which already loads a stage.
    setenv("VELTO_ASSET_DIR", assets.c_str(), 1);
    Boot();
    // These cases follow the run itself to its end; the revive offer has tests of its own.
    AdsManager::Instance()->firebaseInit->reviveEnable = false;
  }

  // Builds the stage again for the current level.
  void Reload() {
    // Loading is a routine that advances with the game's frames, so frames are run until it ends,
    // for 5 seconds at most. Two more follow before the caller looks at the new stage.
    RoutineHandle load = gm().StartRoutine(gm().LoadLevel(false));
    ASSERT_TRUE(app().RunUntil([&] { return !load.IsRunning(); }, 5.0));
    app().RunFrames(2);
  }

  bool RunUntil(const std::function<bool()>& done, double seconds) { return app().RunUntil(done, seconds); }
  // Collects the balls under the level that carry isSpawn. The player's own ball does not count:
  // after one spike hit the list is expected to hold exactly one.
  std::vector<GameObject*> Spawned() {
    std::vector<GameObject*> out;
    for (auto* ball : level().gameObject().GetComponentsInChildren<MergeBall>())
      if (ball->isSpawn) out.push_back(&ball->gameObject());
    return out;
  }
};

// A player whose stage names no letter starts at A, index 0. This ball is therefore its equal and
// merges, while the C in the next stage is index 2 and must not.
constexpr const char* kMergeStage = R"({"length": 60, "balls": [{"letter": "A", "x": 0, "z": 6}]})";
constexpr const char* kCollideStage = R"({"length": 60, "balls": [{"letter": "C", "x": 0, "z": 6}]})";

TEST_F(RunScenario, EqualLettersMerge) {
  BootWith(kMergeStage);
  // The ball from the stage file is found at index 1 of mergeBalls, not 0.
  MergeBall* other = level().mergeBalls[1].Get();
  ASSERT_EQ(other->currText, 0);
  StartRun();
  ASSERT_TRUE(RunUntil([&] { return playerBall().currText == 1; }, 3.0));
  EXPECT_FALSE(other->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(player().speed, 5.0f);
  EXPECT_EQ(app().device().requests.back(), 25);
  app().RunSeconds(0.5);
  // The size is 1 plus 0.064 for each letter above A, so B rests at 1 + 1 * 0.064 = 1.064. The
  // half second before lets the pop animation finish.
  EXPECT_NEAR(playerBall().transform().localScale().x, 1.064f, 1e-3) << "the pop settles at the new size";
}

TEST_F(RunScenario, UnequalLettersOnlyCollide) {
  BootWith(kCollideStage);
  MergeBall* other = level().mergeBalls[1].Get();
  StartRun();
  // There is no event to wait for when nothing merges, so the run simply gets 2 seconds, enough to
  // reach the ball at z 6.
  app().RunSeconds(2.0);
  EXPECT_EQ(playerBall().currText, 0);
  EXPECT_TRUE(other->gameObject().activeSelf());
  EXPECT_EQ(other->currText, 2);
}

TEST_F(RunScenario, MergesInQuickSuccessionRaiseThePitch) {
  // The balls are lined up so that each merge makes the player equal to the next one: A with A
  // gives B, B with B gives C, C with C gives D, index 3.
  BootWith(R"({"length": 80, "balls": [{"letter": "A", "x": 0, "z": 4}, {"letter": "B", "x": 0, "z": 6.5},
                                        {"letter": "C", "x": 0, "z": 9}]})");
  StartRun();
  std::vector<float> pitches;
  int seen = 0;
  RunUntil([&] {
    // The condition doubles as a recorder: it notes the pitch once per rise in letter, because
    // seen moves up with it. RunUntil's result is dropped, as the check on seen tells the same.
    if (playerBall().currText > seen) {
      seen = playerBall().currText;
      pitches.push_back(AudioManager::Instance()->pitch);
    }
    return seen == 3;
  }, 4.0);
  // This must stay an assertion: it also guarantees that pitches has an entry before front() is
  // called.
  ASSERT_EQ(seen, 3);
  EXPECT_FLOAT_EQ(pitches.front(), 1.4f) << "the first merge played at 1, then raised the pitch";
  // With no further merge for 0.6 seconds, the raised pitch must have dropped back to normal.
  app().RunSeconds(0.6);
  EXPECT_FLOAT_EQ(AudioManager::Instance()->pitch, 1.0f);
}

TEST_F(RunScenario, ASpikeAtTheStartingLetterEndsTheRun) {
  BootWith(R"({"length": 60, "spikes": [{"x": 0, "z": 6, "width": 4}]})");
  StartRun();
  // At A there is no letter left to lose, so the contact stops play instead of shrinking the ball.
  ASSERT_TRUE(RunUntil([&] { return !gm().IsGameplay; }, 3.0));
  EXPECT_EQ(player().failReason, "spike");
  EXPECT_EQ(player().rb->constraints(), kFreezeAll);
  EXPECT_TRUE(gm().IsSpike);
  ASSERT_TRUE(RunUntil([&] { return !events().Named("level_fail").empty(); }, 1.0));
  // Event parameters are read by position; index 5 holds the fail reason, so reordering the
  // parameters of level_fail breaks this check.
  EXPECT_EQ(events().Named("level_fail")[0].params[5].second, "spike");
}

TEST_F(RunScenario, ASpikeAboveTheStartingLetterCostsOneLetter) {
  BootWith(R"({"length": 80, "player": "C", "spikes": [{"x": 0, "z": 6, "width": 4}]})");
  StartRun();
  // The player starts at C, index 2, and drops to B, index 1. The ball that splits off carries the
  // old index 2.
  ASSERT_TRUE(RunUntil([&] { return playerBall().currText == 1; }, 3.0));
  EXPECT_TRUE(gm().IsGameplay);
  app().RunFrames(2);
  const auto spawned = Spawned();
  // An assertion, since the lines below index the first element.
  ASSERT_EQ(spawned.size(), 1u);
  EXPECT_EQ(spawned[0]->GetComponent<MergeBall>()->currText, 2);
  EXPECT_EQ(spawned[0]->tag, "Object");
  app().RunSeconds(0.5);
  EXPECT_FALSE(playerBall().isSpike) << "the next spike counts again once the shrink is done";
  EXPECT_EQ(playerBall().currText, 1) << "one contact costs one letter";
}

TEST_F(RunScenario, WaterEndsTheRunThreeSecondsLater) {
  BootWith(R"({"length": 80, "water": [{"x": [-5, 3], "z": [5, 14]}]})");
  StartRun();
  ASSERT_TRUE(RunUntil([&] { return player().failReason == "out"; }, 4.0));
  EXPECT_FALSE(gm().IsGameplay);
  // Play stops at once but the report waits. Nothing may be sent after 2.8 seconds, and the next
  // wait allows 0.5 more, so the event has to fall between about 2.8 and 3.3 seconds.
  app().RunSeconds(2.8);
  EXPECT_TRUE(events().Named("level_fail").empty());
  ASSERT_TRUE(RunUntil([&] { return !events().Named("level_fail").empty(); }, 0.5));
  EXPECT_EQ(events().Named("level_fail")[0].params[5].second, "out");
}

TEST_F(RunScenario, TheFinishPicksTheHoleOfTheLetterAndPays) {
  BootWith(R"({"length": 40, "player": "D"})");
  gm().SetPrestige(1);
  StartRun();
  ASSERT_TRUE(RunUntil([&] { return player().isFinish; }, 15.0));
  // At the finish the speed is 3 per letter index plus 4, so D gives 3 * 3 + 4 = 13.
  EXPECT_FLOAT_EQ(player().speed, 3 * 3 + 4.0f);
  // Only the cover over the hole of the player's own letter is expected to open; its neighbour for
  // C stays closed.
  EXPECT_FALSE(level().finishCover[3]->activeSelf());
  EXPECT_TRUE(level().finishCover[2]->activeSelf());
  ASSERT_TRUE(RunUntil([&] { return player().isRotating; }, 10.0)) << "the ball did not drop into its hole";
  EXPECT_EQ(level().finishID, 3);
  // For D, index 3, the base is 100 + 50 * 3 = 250, and with prestige at 1 it is doubled to 500.
  EXPECT_EQ(gm().TempMoney, (100 + 50 * 3) * 2);
  ASSERT_TRUE(RunUntil([&] { return UIManager::Instance()->currState == UISTATE::WIN; }, 6.0));
  EXPECT_EQ(gm().TempMoney, 500) << "the win screen pays what the run earned";
}

TEST_F(RunScenario, ACoinPaysFifty) {
  BootWith(R"({"length": 60, "coins": [{"x": 0, "z": 6}]})");
  StartRun();
  ASSERT_TRUE(RunUntil([&] { return gm().TempMoney == 50; }, 3.0));
  // One more frame is run before the lookup, so that the removal of the coin has taken effect.
  app().Frame();
  EXPECT_EQ(scene().FindObject("Coin"), nullptr);
}

TEST_F(RunScenario, ALaunchPadCountsItsChallengeAndLifts) {
  BootWith(R"({"length": 60, "pads": [{"x": 0, "z": 6}]})");
  // Puts challenge 4 in slot 1 with a goal of 3, so a single pad leaves it at 1 and unfinished.
  // The slot must be filled before the run reaches the pad.
  gm().dQuestID[1] = 4;
  gm().dQuestRequirement[1] = 3;
  StartRun();
  float highest = 0;
  RunUntil([&] {
    // The peak is kept frame by frame, because the ball may be down again by the time it passes z
    // 20.
    highest = std::max(highest, player().transform().position().y);
    return player().transform().position().z > 20;
  }, 5.0);
  EXPECT_EQ(gm().dQuestCurrent[1], 1);
  EXPECT_EQ(app().prefs().GetInt("SaveDQuestCurrent1", 0), 1);
  EXPECT_GT(highest, 2.0f);
}

TEST_F(RunScenario, AChestEndsABonusStageOnTheWinScreen) {
  BootWith(R"({"length": 60})", R"({"length": 40, "balls": [{"letter": "B", "x": 3, "z": 10}]})");
  gm().SetLevel(3);
  gm().SetBonusLevel(true);
  // The boot has built the ordinary stage, so the bonus flag takes effect only through a second
  // load.
  Reload();
  EXPECT_EQ(playerBall().currText, 25);
  EXPECT_FALSE(playerBall().text->gameObject().activeSelf());
  EXPECT_EQ(gm().TempMoney, 100) << "the chest's coin reward";
  StartRun();
  ASSERT_TRUE(RunUntil([&] { return !events().Named("level_end").empty(); }, 20.0));
  EXPECT_EQ(events().Named("level_end")[0].params[0].second, "b1");
  EXPECT_TRUE(RunUntil([] { return UIManager::Instance()->currState == UISTATE::WIN; }, 0.5));
}

TEST_F(RunScenario, ReviveRestartsAtTheNearestRevivePoint) {
  BootWith(R"({"length": 120, "water": [{"x": [-5, 3], "z": [40, 48]}]})");
  StartRun();
  ASSERT_TRUE(RunUntil([&] { return player().failReason == "out"; }, 15.0));
  // Read before Revive, which moves the player away from this spot.
  const float failedAt = player().transform().position().z;
  Transform* point = level().NearestRevivePoint();
  // NearestRevivePoint answering with the player's own transform would mean that no point was
  // found, and the position check below would then prove nothing.
  ASSERT_NE(point, &player().transform()) << "the stage has revive points";
  gm().Revive();
  EXPECT_FLOAT_EQ(player().transform().position().z, point->position().z);
  EXPECT_LT(std::abs(point->position().z - failedAt), 31.0f);
  app().RunSeconds(1.1);
  EXPECT_TRUE(gm().IsGameplay);
}

// The whole offer as a player meets it: the ball rolls into water that covers the middle
// of the track, the video is watched, and the ball, left alone, still rolls 4 s later
// (put back before the water, it drowns again about 3 s after the revive).
TEST_F(RunScenario, ARevivedBallRollsOnPastTheWaterItFellInto) {
  // The profile has to be stored before the boot so that the game starts on the menu.
  StoreReturningPlayer();
  BootWith(R"({"length": 120, "water": [{"x": [-5, 3], "z": [40, 48]}]})");
  // BootWith switches the offer off, so it is turned on again after it.
  AdsManager::Instance()->firebaseInit->reviveEnable = true;
  scene().FindFirst<LocalAdMediation>(true)->settings.videoSeconds = 1.0;
  ASSERT_TRUE(RunUntil([&] { return ui().currState == UISTATE::MENU && Idle(); }, 3.0));
  ASSERT_TRUE(Tap(ui().mainMenu, "Play"));
  ASSERT_TRUE(RunUntil([&] { return player().failReason == "out"; }, 15.0)) << "the ball missed the water";
  ASSERT_TRUE(RunUntil([&] { return ui().currState == UISTATE::REVIVE && Idle(); }, 5.0));
  ASSERT_TRUE(RunUntil([] { return AdsManager::Instance()->IsRewardedVideoReady(); }, 5.0));
  ASSERT_TRUE(Tap(ui().revive, "Revive"));
  // Slightly longer than the 1 second video set above, so that it can be closed.
  app().RunSeconds(1.1);
  ASSERT_TRUE(Tap(scene().FindObject("RewardedVideo"), "CloseVideo"));
  ASSERT_TRUE(gm().IsRevive);
  const float revivedAt = player().transform().position().z;

  app().RunSeconds(4.0);
  EXPECT_TRUE(gm().IsGameplay) << "revived at z " << revivedAt << ", the run ended again at z "
                               << player().transform().position().z;
  EXPECT_EQ(ui().currState, UISTATE::INGAME);
  EXPECT_GT(player().transform().position().z, 48.0f) << "the ball is not past the water";
}

TEST_F(RunScenario, LabelsCarryThePrestigeRank) {
  BootWith(kMergeStage);
  EXPECT_EQ(playerBall().text->text, "A") << "no tags without prestige";
  gm().SetPrestige(3);
  // Setting the prestige is followed by this call, which brings the label and the speed in line
  // with it.
  level().UpgradeCharacter();
  EXPECT_EQ(playerBall().text->text, "A<sup><sprite=0>3</sup>");
  EXPECT_FLOAT_EQ(player().speed, 12.5f);
}

TEST_F(RunScenario, ABallBeyondZShowsZWithTheFirstColour) {
  BootWith(kMergeStage);
  // Upgrade level 1 stands for A, index 0, so level 27 gives index 26, one past Z. The label stays
  // at Z, the colour starts over at the first material, and the size stops at index 25: 25 * 0.064
  // + 1 = 2.6.
  gm().SetUpgradeLevel(27);
  level().UpgradeCharacter();
  app().RunSeconds(0.3);
  EXPECT_EQ(playerBall().currText, 26);
  EXPECT_EQ(playerBall().text->text, "Z");
  EXPECT_EQ(playerBall().render[0]->sharedMaterial, gm().ballMaterials[0]);
  EXPECT_NEAR(playerBall().transform().localScale().x, 25 * 0.064f + 1, 1e-3);
}

TEST_F(RunScenario, ASecondSpikeContactDuringTheShrinkIsIgnored) {
  BootWith(R"({"length": 60, "player": "E"})");
  GameObject& spike = scene().CreateObject("Spike");
  spike.tag = "Spike";
  // The contact is built by hand and passed straight to the handler, which gives exact control
  // over the time between hits. E is index 4: the first hit makes it 3, the one at 0.1 seconds
  // changes nothing, and the one at 0.3 seconds makes it 2.
  Collision contact{&spike, spike.AddComponent<BoxCollider>(), nullptr};
  StartRun();
  playerBall().OnCollisionEnter(contact);
  app().RunSeconds(0.1);
  playerBall().OnCollisionEnter(contact);
  EXPECT_EQ(playerBall().currText, 3);
  app().RunSeconds(0.2);
  playerBall().OnCollisionEnter(contact);
  EXPECT_EQ(playerBall().currText, 2) << "once the shrink is over a spike counts again";
}

TEST_F(RunScenario, AFreeBallSinksThroughWaterAndOnlyThePlayerFails) {
  BootWith(R"({"length": 80, "balls": [{"letter": "D", "x": 3, "z": 30}], "water": [{"x": [-5, 0], "z": [20, 28]}]})");
  StartRun();
  MergeBall& other = *level().mergeBalls[1];
  // Moves the ball to the middle of the water, which spans x -5 to 0 and z 20 to 28, and lets it
  // drop from height 2.
  other.transform().SetPosition({-2.5f, 2.0f, 24.0f});
  app().RunSeconds(1.5);
  EXPECT_FALSE(other.gameObject().GetComponent<Collider>()->enabled());
  EXPECT_LT(other.transform().position().y, -3.0f);
  EXPECT_TRUE(gm().IsGameplay);
  EXPECT_TRUE(player().failReason.empty());
}

TEST_F(RunScenario, ALostRunKeepsItsCoinsForTheLoseScreen) {
  BootWith(R"({"length": 80, "coins": [{"x": 0, "z": 3}], "spikes": [{"x": 0, "z": 8, "width": 4}]})");
  // Taken before the run, so that the coin collected on the way can be seen to stay out of the
  // balance.
  const int money = gm().Money();
  StartRun();
  ASSERT_TRUE(RunUntil([&] { return UIManager::Instance()->currState == UISTATE::LOSE; }, 4.0));
  EXPECT_EQ(gm().Level(), 1);
  EXPECT_EQ(gm().TempMoney, 50 + UILose::kConsolationCoins) << "the run's coin and the lose screen's consolation";
  EXPECT_EQ(gm().Money(), money) << "nothing is paid before the lose screen pays";
  EXPECT_FALSE(gm().IsGameplay);
}

// Read on every frame from the tap on Continue until the screen leaves: the stored
// balance, the game's and the one the label shows never go down, and all end on the payout.
TEST_F(RunScenario, DuringTheCoinFlyTheBalanceNeverGoesBackwards) {
  BootWith(R"({"length": 40, "player": "D"})");
  StartRun();
  ASSERT_TRUE(RunUntil([&] { return ui().currState == UISTATE::WIN && Idle(); }, 25.0)) << "the stage was not won";
  const int before = gm().Money();
  const int payout = gm().TempMoney;
  ASSERT_GT(payout, CoinFly::kCoinCount) << "a payout every coin adds to";
  const UIWin& win = *ui().uiWin;
  struct Balances {
    int stored, game, shown;
  };
  // Reads the same balance from three places: the stored profile, the game in memory and the text
  // on screen. The label must hold a plain number for stoi to parse it.
  auto read = [&] { return Balances{UserData::Load().money, gm().Money(), std::stoi(win.playerCoin->text)}; };
  Balances last = read();
  ASSERT_EQ(last.shown, before);
  ASSERT_TRUE(Tap(ui().win, "Continue"));
  int flyingFrames = 0;
  // The limit of 240 frames ends the loop if the screen never leaves. The balances are read before
  // the state is tested again, so the frame in which it leaves is included.
  for (int frame = 0; frame < 4 * 60 && ui().currState == UISTATE::WIN; ++frame) {
    app().Frame();
    const Balances now = read();
    SCOPED_TRACE("frame " + std::to_string(frame) + " of the coin fly");
    // Comparing with the previous frame rather than the starting balance catches a dip of a single
    // frame.
    ASSERT_GE(now.stored, last.stored);
    ASSERT_GE(now.game, last.game);
    ASSERT_GE(now.shown, last.shown);
    flyingFrames += win.coinFly.isFlying();
    last = now;
  }
  // Without this the loop could pass on a payout that was booked in one go with no coins flying.
  EXPECT_GT(flyingFrames, 30) << "the coins were seen in the air";
  EXPECT_NE(ui().currState, UISTATE::WIN) << "the screen moved on";
  EXPECT_EQ(last.stored, before + payout);
  EXPECT_EQ(last.game, before + payout);
  EXPECT_EQ(last.shown, before + payout);
}

}  // namespace
}  // namespace velto
