// Screenshots of the daily screen in the booted game, for people to look at: the login
// days with two claimed and the third to take, the same after taking it, the challenges
// page with one done, and the challenge-done popup over the menu.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "support/GameFixture.h"
#include "ui/rewards/UIDaily.h"

namespace velto {
namespace {

using namespace std::chrono_literals;

AppConfig WindowedConfig() {
  AppConfig config = test::HeadlessConfig(test::TestDataDir("daily-screenshots"));
  config.headless = false;
  config.simulatedClock = true;
  return config;
}

class DailyShots : public test::GameTest {
 protected:
  DailyShots() : GameTest(WindowedConfig()) {}

  void Shot(const std::string& name) {
    const auto path = std::filesystem::path(VELTO_TEST_OUTPUT_DIR) / "screenshots" / name;
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(app().renderer().SaveScreenshot(path.string())) << path;
    EXPECT_GT(std::filesystem::file_size(path), 10000u) << "a screen is not a flat picture";
  }
};

TEST_F(DailyShots, LoginDaysChallengesAndThePopup) {
  ASSERT_TRUE(app().hasWindow()) << "needs a display (run under xvfb-run)";
  UserData profile = UserData::Load();
  profile.money = 4350;
  profile.currentStreak = 2;
  profile.lastClaimTime = UserData::FormatDateTime(app().gameClock().Now() - 30h);
  profile.Save();
  BootToMenu();
  gm().dQuestID = {2, 0, 0};
  gm().dQuestCurrent = {1, 640, 1};
  ui().uiDaily->SetChallengeData(false);
  app().RunSeconds(1.1);
  ASSERT_TRUE(Tap(ui().mainMenu, "Daily"));
  ASSERT_TRUE(app().RunUntil([&] { return ui().currState == UISTATE::DAILY && Idle(); }, 2.0));
  app().RunSeconds(0.3);
  Shot("daily-login.png");
  ASSERT_TRUE(Tap(ui().daily, "Day3"));
  app().RunSeconds(1.6);
  Shot("daily-claimed.png");  // the third mark, the new balance and the time to the next day

  ASSERT_TRUE(Tap(ui().daily, "ChallengesTab"));
  app().RunSeconds(UIDaily::kPageSeconds + 0.2);
  Shot("daily-challenges.png");

  PressBack();
  ASSERT_TRUE(app().RunUntil([&] { return ui().currState == UISTATE::MENU && Idle(); }, 2.0));
  ui().challengeDone->SetActive(true);
  app().RunSeconds(0.6);
  Shot("challenge-done.png");
}

}  // namespace
}  // namespace velto
