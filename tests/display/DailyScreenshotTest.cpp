// Screenshots of the daily screen in the booted game, for people to look at: the login
// days with two claimed and the third to take, the same after taking it, the challenges
// page with one done, and the challenge-done popup over the menu.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "display/ScreenshotFixture.h"
#include "ui/rewards/UIDaily.h"

namespace velto {
namespace {

using namespace std::chrono_literals;

using namespace test;

class DailyShots : public ScreenshotTest {
 protected:
  DailyShots() : ScreenshotTest("daily-screenshots") {}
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
  const Picture login = Shot("daily-login.png");
  for (const char* claimed : {"Day1", "Day2"}) ExpectColour(login, ui().daily, std::string(claimed) + "/Tick", ButtonGreen, 0.3);
  EXPECT_EQ(FindShown(*ui().daily, "Day3/Tick"), nullptr) << "the third day is still to take";
  ExpectColour(login, ui().daily, "Day3", CoinGold, 0.05);
  ExpectText(login, ui().daily, "Day7/Amount");
  ASSERT_TRUE(Tap(ui().daily, "Day3"));
  app().RunSeconds(1.6);
  // The third mark, the new balance and the time to the next day.
  const Picture claimed = Shot("daily-claimed.png");
  ExpectColour(claimed, ui().daily, "Day3/Tick", ButtonGreen, 0.3);
  ExpectText(claimed, ui().daily, "NextReward");

  ASSERT_TRUE(Tap(ui().daily, "ChallengesTab"));
  app().RunSeconds(UIDaily::kPageSeconds + 0.2);
  const Picture challenges = Shot("daily-challenges.png");
  ExpectColour(challenges, ui().daily, "Claim1", ButtonOrange, 0.4);
  ExpectText(challenges, ui().daily, "Challenge2");

  PressBack();
  ASSERT_TRUE(app().RunUntil([&] { return ui().currState == UISTATE::MENU && Idle(); }, 2.0));
  ui().challengeDone->SetActive(true);
  app().RunSeconds(0.6);
  const Picture popup = Shot("challenge-done.png");
  ExpectText(popup, ui().challengeDone, "Title", 0.1);
  ExpectColour(popup, ui().challengeDone, "Medal", CoinGold, 0.2);
}

// The day to take carries a claim plate, the other days none; it goes once the day is
// taken. The countdown to the new challenges reads as light digits on a dark plate.
TEST_F(DailyShots, TheDayToTakeShowsAClaimButtonAndTheCountdownReads) {
  ASSERT_TRUE(app().hasWindow()) << "needs a display (run under xvfb-run)";
  UserData profile = UserData::Load();
  profile.currentStreak = 2;
  profile.lastClaimTime = UserData::FormatDateTime(app().gameClock().Now() - 30h);
  profile.Save();
  BootToMenu();
  ASSERT_TRUE(Tap(ui().mainMenu, "Daily"));
  ASSERT_TRUE(app().RunUntil([&] { return ui().currState == UISTATE::DAILY && Idle(); }, 2.0));
  app().RunSeconds(1.1);
  const Picture login = Shot("daily-claim-plate.png");
  for (int day = 1; day <= 7; ++day) {
    const std::string plate = "Day" + std::to_string(day) + "/ClaimPlate";
    EXPECT_EQ(FindShown(*ui().daily, plate) != nullptr, day == 3) << plate;
  }
  ExpectColour(login, ui().daily, "Day3/ClaimPlate", ButtonGreen, 0.3);
  ExpectText(login, ui().daily, "Day3/ClaimPlate/Text");
  ASSERT_TRUE(Tap(ui().daily, "Day3"));
  app().RunSeconds(0.3);
  EXPECT_EQ(FindShown(*ui().daily, "Day3/ClaimPlate"), nullptr) << "a taken day offers no claim";
  ASSERT_TRUE(app().RunUntil([&] { return Idle(); }, 4.0)) << "the coins are still flying";

  ASSERT_TRUE(Tap(ui().daily, "ChallengesTab"));
  app().RunSeconds(UIDaily::kPageSeconds + 0.2);
  const Picture challenges = Shot("daily-countdown.png");
  const PixelRect digits = On(ui().daily, "NextChallenge");
  EXPECT_TRUE(HasInk(challenges, digits, 0.08)) << "the countdown's digits";
  EXPECT_LT(challenges.Backdrop(digits).r + challenges.Backdrop(digits).g + challenges.Backdrop(digits).b, 3 * 110)
      << "the digits stand on a dark plate";
}

}  // namespace
}  // namespace velto
