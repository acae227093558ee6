// The run's events on the game as it is built: stages from their files, played from the
// menu's Play button, the ball's reports reaching the run, and the run's end reaching the
// screens through the dispatcher.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "content/Content.h"
#include "core/RunEvents.h"
#include "gameplay/RunEvents.h"
#include "platform/AudioSource.h"
#include "support/GameFixture.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

// Every event of one type raised in the scene, with what the listener saw of the run then.
template <typename Event>
class Heard {
 public:
  // The money and the clock are read inside the handler, so a test can compare what the run held
  // at the moment of the event, even when it looks at the entry many frames later.
  struct Entry {
    Event event;
    int tempMoney;
    double time;
  };

  // The handler keeps a pointer to this object, so a Heard must stay where it was built and not be
  // copied or moved. Tests create it after booting, when the scene exists, and before pressing
  // Play, so that the run's events find it listening.
  explicit Heard(Scene& scene)
      : connection_(scene.dispatcher().Connect<Event>([this](const Event& e) {
          entries.push_back({e, GameManager::Instance()->TempMoney, Application::Current().time().time()});
        })) {}

  std::size_t count() const { return entries.size(); }
  std::vector<Entry> entries;

 private:
  // Declared after entries so that it is built after them and destroyed before them; the handler
  // writes into entries.
  Connection connection_;
};

// Gives a test its own stage files in a folder of its own, points the game at them through
// VELTO_ASSET_DIR and boots with a stored profile; the test then listens with Heard while the real
// game runs.
class RunEvents : public test::GameTest {
 protected:
  RunEvents() : GameTest(test::HeadlessConfig(Dir())) {}
  // The environment belongs to the whole process, so a path left set would carry over to the next
  // test run in it.
  ~RunEvents() override { unsetenv("VELTO_ASSET_DIR"); }

  // Static because it supplies an argument to the base constructor, before this object is built. A
  // parameterised test has a slash in its name, which would split the folder in two: a name ending
  // in "/hole" has to end in "-hole" here.
  static std::string Dir() {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
      if (c == '/') c = '-';
    return test::TestDataDir("run-events-" + name);
  }

  // A returning player on `level` (a bonus stage when `bonus`), with these stage files and
  // the game's own sounds, booted to the menu with the revive offer on or off.
  void BootToMenuWith(const std::string& stage1, const std::string& bonus1, bool bonus, bool reviveOffered) {
    const fs::path assets = fs::path(app().config().dataDir) / "assets";
    fs::create_directories(assets / "stages");
    // The link's target has to be absolute: a relative one would be resolved from the folder
    // holding the link, not from the working directory. The call throws if the link is already
    // there, so the data folder must not hold one from an earlier run.
    fs::create_directory_symlink(fs::absolute(fs::path(content::AssetDir()) / "audio"), assets / "audio");
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the game boots.
    std::ofstream(assets / "stages" / "stage1.json") << stage1;
    std::ofstream(assets / "stages" / "bonus1.json") << bonus1;
    setenv("VELTO_ASSET_DIR", assets.c_str(), 1);
    StoreReturningPlayer();
    // Loaded back after StoreReturningPlayer so that the level and the bonus flag change while the
    // rest of the stored profile stays. It has to be saved before BootToMenu.
    UserData profile = UserData::Load();
    profile.level = bonus ? 3 : 1;
    profile.bonusLevel = bonus;
    profile.Save();
    BootToMenu();
    AdsManager::Instance()->firebaseInit->reviveEnable = reviveOffered;
  }

  // A failed ASSERT in here leaves this helper, not the calling test, which then goes on to its
  // own wait.
  void PressPlay() {
    ASSERT_TRUE(Tap(ui().mainMenu, "Play"));
    ASSERT_TRUE(app().RunUntil([&] { return gm().IsGameplay; }, 3.0)) << "Play did not start the run";
  }
};

// Fills the stage file a test does not play: bonus1 beside a normal stage, stage1 beside a bonus
// one.
constexpr const char* kFlat = R"({"length": 60})";
// The water covers x -5 to 3, so a ball left unsteered near x 0 rolls into it soon after the
// start.
constexpr const char* kWater = R"({"length": 80, "water": [{"x": [-5, 3], "z": [5, 14]}]})";

TEST_F(RunEvents, CoinsOnTheTrackReachTheRunAsThePlayerPicksThem) {
  BootToMenuWith(R"({"length": 60, "coins": [{"x": 0, "z": 6, "count": 3, "step": [0, 0, 2.5]}]})", kFlat, false,
                 false);
  Heard<CoinPicked> coins(scene());
  PressPlay();
  ASSERT_TRUE(app().RunUntil([&] { return coins.count() == 3; }, 4.0)) << "coins picked: " << coins.count();
  for (std::size_t i = 0; i < coins.count(); ++i) {
    EXPECT_EQ(coins.entries[i].event.amount, PlayerMovement::kCoinValue);
    // The money noted with each entry already includes the coin being reported: one coin value at
    // the first entry, three at the third.
    EXPECT_EQ(coins.entries[i].tempMoney, static_cast<int>(i + 1) * PlayerMovement::kCoinValue)
        << "the run has counted coin " << i + 1 << " before anyone else hears of it";
  }
  app().RunSeconds(0.5);
  EXPECT_EQ(coins.count(), 3u) << "a coin is picked once";
  EXPECT_EQ(gm().TempMoney, 3 * PlayerMovement::kCoinValue);
}

// The ball at z 6 is met before the pad at z 14, so once the pad has been heard the merge must be
// in as well.
TEST_F(RunEvents, MergesAndLaunchPadsAreReportedAndCountTheirChallenges) {
  BootToMenuWith(R"({"length": 80, "balls": [{"letter": "A", "x": 0, "z": 6}], "pads": [{"x": 0, "z": 14}]})", kFlat,
                 false, false);
  gm().dQuestID[1] = 4;  // launch pads
  gm().dQuestID[2] = 2;  // merges
  gm().dQuestCompletion[1] = gm().dQuestCompletion[2] = false;
  gm().dQuestCurrent[1] = gm().dQuestCurrent[2] = 0;
  // A goal of 5 is out of reach for one merge and one pad, so both counters should stand at 1 with
  // neither challenge completed.
  gm().dQuestRequirement[1] = gm().dQuestRequirement[2] = 5;
  Heard<BallsMerged> merges(scene());
  Heard<LaunchPadTaken> pads(scene());
  PressPlay();
  ASSERT_TRUE(app().RunUntil([&] { return pads.count() == 1; }, 5.0)) << "the ball never crossed the pad";
  ASSERT_EQ(merges.count(), 1u);
  EXPECT_EQ(merges.entries[0].event.letter, 1) << "the letter after the merge: B";
  EXPECT_EQ(gm().dQuestCurrent[2], 1);
  EXPECT_EQ(gm().dQuestCurrent[1], 1);
  EXPECT_EQ(app().prefs().GetInt("SaveDQuestCurrent2", 0), 1) << "the progress is stored";
}

// The player's A takes the A at z 6 and becomes a B, which takes the B at z 10. With a goal of 1,
// the first merge reaches it and the second goes beyond it.
TEST_F(RunEvents, AChallengeReachedInPlayShowsItsNoticeOncePerSession) {
  BootToMenuWith(R"({"length": 80, "balls": [{"letter": "A", "x": 0, "z": 6}, {"letter": "B", "x": 0, "z": 10}]})",
                 kFlat, false, false);
  gm().dQuestID[2] = 2;
  gm().dQuestCompletion[2] = false;
  gm().dQuestCurrent[2] = 0;
  gm().dQuestRequirement[2] = 1;
  gm().IsQuestComplete = false;
  ASSERT_TRUE(ui().challengeDone);
  // Hidden beforehand, so that finding it active at the end shows the notice was raised during
  // this run.
  ui().challengeDone->SetActive(false);
  Heard<ChallengeCompleted> done(scene());
  Heard<BallsMerged> merges(scene());
  PressPlay();
  ASSERT_TRUE(app().RunUntil([&] { return merges.count() == 2; }, 5.0));
  ASSERT_EQ(done.count(), 1u) << "the second merge passes the goal again but the notice came already";
  EXPECT_EQ(done.entries[0].event.slot, 2);
  EXPECT_TRUE(ui().challengeDone->activeSelf());
}

// One row per way a run ends, each played from the menu on a stage file.
struct RunEndCase {
  // Also becomes the end of the test's name, so it must be unique among the rows and hold nothing
  // but letters, digits and underscores.
  const char* name;
  const char* stage;
  bool bonus;
  bool reviveOffered;
  RunEnd kind;
  int payout;
  UISTATE screen;
};

// GoogleTest finds this through the argument's namespace and prints the row's name for a failing
// case instead of the struct's raw bytes.
void PrintTo(const RunEndCase& c, std::ostream* out) { *out << c.name; }

class RunEndings : public RunEvents, public ::testing::WithParamInterface<RunEndCase> {};

TEST_P(RunEndings, AreAnnouncedOnceWithThePayoutAndShowTheirScreen) {
  const RunEndCase& c = GetParam();
  BootToMenuWith(c.bonus ? kFlat : c.stage, c.bonus ? c.stage : kFlat, c.bonus, c.reviveOffered);
  Heard<RunEnded> ended(scene());
  PressPlay();
  ASSERT_TRUE(app().RunUntil([&] { return ended.count() > 0; }, 25.0)) << "the run never ended";
  EXPECT_EQ(ended.entries[0].event.kind, c.kind);
  EXPECT_EQ(ended.entries[0].event.payout, c.payout);
  EXPECT_EQ(ended.entries[0].event.payout, ended.entries[0].tempMoney) << "the payout is the run's coins";
  EXPECT_TRUE(app().RunUntil([&] { return ui().currState == c.screen && Idle(); }, 1.0))
      << "screen " << static_cast<int>(ui().currState);
  // Two more seconds give a second announcement time to arrive before the count is checked.
  app().RunSeconds(2.0);
  EXPECT_EQ(ended.count(), 1u) << "a run ends once";
}

// The two water rows share a stage and differ in the revive setting, which turns the same fall
// from an offer into a loss. The hole row pays 100 + 50 * 3 = 250 for a D, which is 3 when letters
// count from A as 0.
INSTANTIATE_TEST_SUITE_P(
    Each, RunEndings,
    ::testing::Values(
        RunEndCase{"hole", R"({"length": 40, "player": "D"})", false, false, RunEnd::Won, 100 + 50 * 3, UISTATE::WIN},
        RunEndCase{"waterWithOffer", kWater, false, true, RunEnd::ReviveOffered, 0, UISTATE::REVIVE},
        RunEndCase{"waterWithoutOffer", kWater, false, false, RunEnd::Lost, 0, UISTATE::LOSE},
        RunEndCase{"spikeAtTheStartingLetter", R"({"length": 60, "spikes": [{"x": 0, "z": 6, "width": 4}]})", false,
                   false, RunEnd::Lost, 0, UISTATE::LOSE},
        RunEndCase{"chest", R"({"length": 40})", true, false, RunEnd::BonusEnded, 100, UISTATE::WIN}),
    [](const ::testing::TestParamInfo<RunEndCase>& row) { return std::string(row.param.name); });

TEST_F(RunEvents, WaterStopsTheRunAtOnceAndOffersTheReviveThreeSecondsLater) {
  BootToMenuWith(kWater, kFlat, false, true);
  Heard<BallFailed> failed(scene());
  Heard<RunEnded> ended(scene());
  PressPlay();
  ASSERT_TRUE(app().RunUntil([&] { return failed.count() > 0; }, 4.0)) << "the ball missed the water";
  EXPECT_FLOAT_EQ(failed.entries[0].event.delay, 3.0f);
  EXPECT_EQ(player().failReason, "out") << "the ball names its fail reason before it reports";
  EXPECT_FALSE(gm().IsGameplay) << "the run stops in the frame of the fall";
  ASSERT_TRUE(app().RunUntil([&] { return ended.count() > 0; }, 4.0));
  // Both times were taken in the handlers, so the test's own waits do not blur them. A gap from
  // 2.95 to 3.05 seconds passes, which leaves room for the frame steps.
  EXPECT_NEAR(ended.entries[0].time - failed.entries[0].time, 3.0, 0.05);
  EXPECT_TRUE(app().RunUntil([&] { return ui().currState == UISTATE::REVIVE && Idle(); }, 1.0));
}

// Starting at C leaves a letter to lose, so the ball drops to a lower one and rolls on; the same
// spike under a ball at its starting letter ends the run.
TEST_F(RunEvents, ASpikeIsReportedEvenWhenItOnlyCostsALetter) {
  BootToMenuWith(R"({"length": 80, "player": "C", "spikes": [{"x": 0, "z": 6, "width": 4}]})", kFlat, false, false);
  Heard<SpikeHit> spikes(scene());
  Heard<BallFailed> failed(scene());
  PressPlay();
  ASSERT_TRUE(app().RunUntil([&] { return spikes.count() > 0; }, 3.0));
  EXPECT_TRUE(gm().IsSpike) << "a run touched by a spike does not count as spotless";
  app().RunSeconds(0.5);
  EXPECT_EQ(failed.count(), 0u);
  EXPECT_TRUE(gm().IsGameplay);
}

// The revive brings the music back at once and the ball a second later, from one place.
TEST_F(RunEvents, ARevivedRunIsAnnouncedAndRollsASecondLater) {
  BootToMenuWith(R"({"length": 120, "water": [{"x": [-5, 3], "z": [40, 48]}]})", kFlat, false, true);
  Heard<RunEnded> ended(scene());
  Heard<RunRevived> revived(scene());
  PressPlay();
  ASSERT_TRUE(app().RunUntil([&] { return ended.count() > 0; }, 20.0));
  ASSERT_EQ(ended.entries[0].event.kind, RunEnd::ReviveOffered);
  ASSERT_TRUE(app().RunUntil([&] { return ui().currState == UISTATE::REVIVE && Idle(); }, 1.0));
  AudioSource& music = *AudioManager::Instance()->audioSourceWater;
  ASSERT_FALSE(music.isPlaying()) << "the offer stops the music";

  // Called directly instead of through the screen's button. The event is checked before another
  // frame runs, so it has to be raised within the call.
  gm().Revive();
  ASSERT_EQ(revived.count(), 1u);
  EXPECT_TRUE(music.isPlaying()) << "the music comes back with the revive";
  EXPECT_TRUE(gm().IsRevive);
  EXPECT_TRUE(app().RunUntil([&] { return ui().currState == UISTATE::INGAME && Idle(); }, 0.5));
  // The wait for the screen counts towards the second too: it may take just under 0.2 seconds
  // before these 0.8 would cross the mark. The 0.3 that follow bring the total to at least 1.1, by
  // which time the ball must be rolling.
  app().RunSeconds(0.8);
  EXPECT_FALSE(gm().IsGameplay) << "the ball waits a second before it rolls";
  app().RunSeconds(0.3);
  EXPECT_TRUE(gm().IsGameplay);
  EXPECT_EQ(player().rb->constraints(), kConstraintNone) << "and rolls unfrozen";
}

}  // namespace
}  // namespace velto
