// The coin balance and challenge progress at the top of their range: the clamped add
// itself, a win that would carry a balance past 2^31-1 played through the whole game and
// read back by the next start, and every payout of the coin fly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/ClampedCount.h"
#include "platform/Tween.h"
#include "services/SuffixFormat.h"
#include "support/GameFixture.h"
#include "support/RewardScreensFixture.h"
#include "ui/UIMenu.h"

namespace velto {
namespace {

namespace fs = std::filesystem;

TEST(ClampedCount, AddsInsideZeroToTheLargestInt) {
  struct Case {
    int total;
    std::int64_t amount;
    int sum;
  };
  const Case cases[] = {
      {100, 50, 150},
      {2147483000, 1350, kMaxCount},
      {kMaxCount, kMaxCount, kMaxCount},
      {500, -400, 100},
      {500, -501, 0},  // spending more than the balance leaves nothing, never a debt
      {0, std::numeric_limits<std::int64_t>::max(), kMaxCount},
      {kMaxCount, std::numeric_limits<std::int64_t>::min(), 0},
      {-20, 5, 0},  // a damaged count below zero comes back into range
  };
  for (const Case& c : cases) EXPECT_EQ(ClampedAdd(c.total, c.amount), c.sum) << c.total << " + " << c.amount;
  EXPECT_EQ(ClampedProduct(250, 3), 750);
  EXPECT_EQ(ClampedProduct(1500000000, 4), kMaxCount);
  EXPECT_EQ(ClampedProduct(kMaxCount, kMaxCount), kMaxCount);
}

// Two starts of the whole game on one data folder whose only stage is a short straight
// track that a Z ball rolls down on its own into the Z hole (1350 coins).
class CoinCapAcrossStarts : public ::testing::Test {
 protected:
  CoinCapAcrossStarts() : dir_(test::TestDataDir("coin-cap")) {
    const fs::path stages = fs::path(dir_) / "assets" / "stages";
    fs::create_directories(stages);
    std::ofstream(stages / "stage1.json") << R"({"length": 40, "player": "Z"})";
    setenv("VELTO_ASSET_DIR", (fs::path(dir_) / "assets").c_str(), 1);
  }
  ~CoinCapAcrossStarts() override { unsetenv("VELTO_ASSET_DIR"); }

  static void BootToMenu(Application& app) {
    SetUpGameScene(app);
    ASSERT_TRUE(app.RunUntil([] { return UIManager::Instance()->booted(); }, 10.0));
    ASSERT_TRUE(app.RunUntil([] { return UIManager::Instance()->currState == UISTATE::MENU; }, 2.0));
    app.RunSeconds(0.6);
  }
  static bool InState(Application& app, UISTATE state, double seconds) {
    return app.RunUntil([state] { return UIManager::Instance()->currState == state; }, seconds);
  }

  std::string dir_;
};

TEST_F(CoinCapAcrossStarts, AWinPastTheLargestBalanceStopsThereAndTheNextStartReadsIt) {
  {
    test::HeadlessApp first(test::HeadlessConfig(dir_));
    Application& app = first.app;
    UserData profile = UserData::Load();
    profile.firstTutorial = false;
    profile.tutorialCount = 3;
    profile.money = 2147483000;
    profile.Save();
    BootToMenu(app);
    AdsManager::Instance()->firebaseInit->reviveEnable = false;
    auto* screens = UIManager::Instance();
    ASSERT_TRUE(test::TapButton(app, screens->mainMenu, "Play"));
    ASSERT_TRUE(InState(app, UISTATE::WIN, 30.0)) << "the run was not won";
    ASSERT_EQ(GameManager::Instance()->TempMoney, 1350);
    app.RunSeconds(0.5);
    ASSERT_TRUE(test::TapButton(app, screens->win, "Continue"));
    app.RunSeconds(2.0);
    EXPECT_EQ(GameManager::Instance()->Money(), kMaxCount);
    EXPECT_EQ(screens->uiWin->playerCoin->text, "2147483647");
  }
  test::HeadlessApp second(test::HeadlessConfig(dir_));
  BootToMenu(second.app);
  EXPECT_EQ(GameManager::Instance()->Money(), kMaxCount) << "the next start keeps every coin";
  EXPECT_EQ(UIManager::Instance()->uiMenu->money->text, "2147483647");
}

class CoinCapOnScreens : public test::RewardScreensTest {};

// Every owner of the coin fly sets its amounts the same way; a payout near the top lands
// on the top, with the per-coin share still a sixth of the payout.
TEST_F(CoinCapOnScreens, ACoinFlyPastTheLargestBalanceLandsOnIt) {
  gm->SetMoney(kMaxCount - 10);
  win->coinFly.SetPayout(gm->Money(), 6000);
  EXPECT_EQ(win->coinFly.temp, 1000);
  EXPECT_EQ(win->coinFly.tempTotalCoin, kMaxCount);
  win->coinFly.Play(*win);
  app().RunSeconds(1.3);
  EXPECT_EQ(gm->Money(), kMaxCount);
  EXPECT_EQ(win->playerCoin->text, "2147483647");
}

// A huge run's coins under the x4 needle: the preview, the payout, the analytics and the
// coins challenge all stop at the top instead of wrapping.
TEST_F(CoinCapOnScreens, TheMultiplierOnAHugeRunPaysTheLargestBalance) {
  WaitForVideo();
  gm->SetMoney(5);
  gm->TempMoney = 1500000000;
  gm->dQuestID[1] = 0;
  gm->dQuestCurrent[1] = 7;
  ShowWin();
  DOKill(win->needle->transform());
  win->needle->transform().SetLocalEulerAngles({0.0f, 0.0f, 10.0f});  // x4
  app().Frame();
  EXPECT_EQ(win->rewardText->text, "<sprite=19> " + SuffixFormat::FormatWithSuffix(kMaxCount));
  Tap("WatchAds");
  ASSERT_TRUE(mediation->isShowing());
  RunRealSeconds(kVideoSeconds + 0.1);
  Tap("CloseVideo");
  app().RunSeconds(1.3);
  EXPECT_EQ(gm->Money(), kMaxCount);
  EXPECT_EQ(win->reward->text, "<sprite=19> 2147483647");
  EXPECT_EQ(events().Named("multiply_reward").at(0).params.at(1).second, "2147483647");
  EXPECT_EQ(gm->dQuestCurrent[1], kMaxCount);
}

}  // namespace
}  // namespace velto
