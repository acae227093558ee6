// Pictures of a run's sharp moments in the middle of their effects, for people to look at:
// a spike taking a letter, a spike breaking the ball, the ball sinking into water and the
// finish hole counting its coins. Each stage is written for its moment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "content/Content.h"
#include "display/ScreenshotFixture.h"
#include "ui/UIMenu.h"

namespace velto {
namespace {

using namespace test;
namespace fs = std::filesystem;

std::string FolderOfThisTest() {
  return std::string("feedback-screenshots-") + testing::UnitTest::GetInstance()->current_test_info()->name();
}

class FeedbackScreenshots : public ScreenshotTest {
 protected:
  FeedbackScreenshots() : ScreenshotTest(FolderOfThisTest()) {}
  ~FeedbackScreenshots() override { unsetenv("VELTO_ASSET_DIR"); }

  // The game's data with these stages in place of its own (the language tables stay).
  void UseStages(const std::string& stage, const std::string& bonus = "") {
    const fs::path assets = fs::path(app().config().dataDir) / "assets";
    fs::create_directories(assets / "stages");
    std::ofstream(assets / "stages" / "stage1.json") << stage;
    if (!bonus.empty()) std::ofstream(assets / "stages" / "bonus1.json") << bonus;
    std::error_code ignored;
    fs::create_directory_symlink(fs::absolute(content::AssetDir()) / "lang", assets / "lang", ignored);
    setenv("VELTO_ASSET_DIR", assets.c_str(), 1);
  }

  void PlayStage(const std::string& stage) {
    ASSERT_TRUE(app().hasWindow()) << "needs a display (run under xvfb-run)";
    UseStages(stage);
    BootToMenu();
    ASSERT_TRUE(Tap(ui().mainMenu, "Play"));
  }
};

TEST_F(FeedbackScreenshots, ASpikeTakesALetter) {
  PlayStage(R"({"length": 80, "player": "C", "spikes": [{"x": 0, "z": 8, "width": 4}]})");
  ASSERT_TRUE(app().RunUntil([&] { return playerBall().currText == 1; }, 4.0));
  app().RunSeconds(0.12);
  Shot("feedback-spike-letter.png");
}

TEST_F(FeedbackScreenshots, ASpikeBreaksTheBall) {
  PlayStage(R"({"length": 60, "spikes": [{"x": 0, "z": 8, "width": 4}]})");
  AdsManager::Instance()->firebaseInit->reviveEnable = false;
  ASSERT_TRUE(app().RunUntil([&] { return player().failReason == "spike"; }, 4.0));
  app().RunSeconds(0.15);
  Shot("feedback-spike-break.png");
}

TEST_F(FeedbackScreenshots, TheBallSinksIntoWater) {
  PlayStage(R"({"length": 80, "water": [{"x": [-5, 3], "z": [8, 16]}]})");
  ASSERT_TRUE(app().RunUntil([&] { return player().failReason == "out"; }, 4.0));
  app().RunSeconds(1.0);
  Shot("feedback-water.png");
}

TEST_F(FeedbackScreenshots, TheFinishHoleCountsItsCoins) {
  PlayStage(R"({"length": 40, "player": "D"})");
  ASSERT_TRUE(app().RunUntil([&] { return player().isRotating; }, 20.0));
  app().RunSeconds(0.9);
  Shot("feedback-finish.png");
}

TEST_F(FeedbackScreenshots, TheBonusChestCountsItsCoins) {
  ASSERT_TRUE(app().hasWindow()) << "needs a display (run under xvfb-run)";
  UseStages(R"({"length": 60})", R"({"length": 40})");
  BootToMenu();
  gm().SetPrestige(2);
  gm().SetLevel(3);
  gm().SetBonusLevel(true);
  RoutineHandle load = gm().StartRoutine(gm().LoadLevel(false));
  ASSERT_TRUE(app().RunUntil([&] { return !load.IsRunning(); }, 5.0));
  ASSERT_TRUE(Tap(ui().mainMenu, "Play"));
  ASSERT_TRUE(app().RunUntil([&] { return player().speed == 0.0f && gm().run().IsFinishing(); }, 20.0));
  app().RunSeconds(1.0);
  Shot("feedback-chest.png");
}

// The celebration of a new rank, the badge still popping and the confetti falling.
TEST_F(FeedbackScreenshots, ANewRankIsCelebrated) {
  ASSERT_TRUE(app().hasWindow()) << "needs a display (run under xvfb-run)";
  UserData profile = UserData::Load();
  profile.upgradeLevel = 26;
  profile.upgradeTutorial = false;
  profile.money = 60000;
  profile.prestige = 1;
  profile.Save();
  BootToMenu();
  ASSERT_TRUE(Tap(ui().mainMenu, "Prestige"));
  ASSERT_TRUE(app().RunUntil([&] { return Idle(); }, 2.0));
  ASSERT_TRUE(Tap(ui().prestige, "BuyPrestige"));
  app().RunSeconds(0.35);
  Shot("feedback-prestige.png");
}

// The card over the start of a bonus stage.
TEST_F(FeedbackScreenshots, ABonusStageSaysWhatItIs) {
  ASSERT_TRUE(app().hasWindow()) << "needs a display (run under xvfb-run)";
  BootToMenu();
  gm().SetLevel(3);
  gm().SetBonusLevel(true);
  RoutineHandle load = gm().StartRoutine(gm().LoadLevel(false));
  ASSERT_TRUE(app().RunUntil([&] { return !load.IsRunning(); }, 5.0));
  ASSERT_TRUE(Tap(ui().mainMenu, "Play"));
  app().RunSeconds(0.8);
  Shot("feedback-bonus-card.png");
}

// Short of coins, the menu's upgrade shows the grey plate, not a darkened blue one.
TEST_F(FeedbackScreenshots, AnUnaffordableUpgradeIsGrey) {
  ASSERT_TRUE(app().hasWindow()) << "needs a display (run under xvfb-run)";
  BootToMenu();
  gm().SetUpgradeTutorial(false);
  gm().isRVUpgrade = false;
  gm().SetMoney(0);
  ui().uiMenu->EnableUI();
  app().RunSeconds(0.5);
  const Picture shot = Shot("feedback-upgrade-disabled.png");
  ExpectColour(shot, ui().mainMenu, "Upgrade", Grey, 0.3);
}

}  // namespace
}  // namespace velto
