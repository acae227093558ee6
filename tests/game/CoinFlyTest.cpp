// The coin fly on a real screen: small payouts, the arrival times, a paused game, and a
// screen without its coins.
#include "support/RewardScreensFixture.h"

namespace velto::test {
namespace {

class CoinFlyTest : public RewardScreensTest {
 protected:
  // Runs frames and notes the time of each one in which the arrival count changed, measured from
  // this call, so it has to follow the start of the fly directly. Two coins landing in one frame
  // give a single entry, so six entries mean six separate landings. The limit and the cap of 400
  // frames end the loop if coins stop arriving.
  std::vector<double> ArrivalTimes(CoinFly& fly, double limit) {
    std::vector<double> times;
    const double start = app().time().time();
    for (int i = 0; i < 400 && fly.arrivals() < CoinFly::kCoinCount && app().time().time() - start < limit; ++i) {
      const int before = fly.arrivals();
      app().Frame();
      if (fly.arrivals() != before) times.push_back(app().time().time() - start);
    }
    return times;
  }
};

TEST_F(CoinFlyTest, CoinsArriveOneByOneAndTheLastLandsOnTheTotal) {
  gm->SetMoney(7);
  gm->TempMoney = 5;  // less than one coin each
  ShowWin();
  win->Continue();
  std::vector<std::string> shown;
  const auto times = ArrivalTimes(win->coinFly, 2.0);
  ASSERT_EQ(times.size(), 6u);
  // Landings are 0.1 s apart and the tolerance is half that, so a coin cannot pass in its
  // neighbour's place.
  const double expected[] = {0.6, 0.7, 0.8, 0.9, 1.0, 1.1};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(times[static_cast<std::size_t>(i)], expected[i], 0.05) << "coin " << i;
  EXPECT_EQ(win->playerCoin->text, "12");
  for (const auto& coin : win->coinFly.getCoin) EXPECT_FALSE(coin->gameObject().activeSelf()) << "coins end hidden";
}

TEST_F(CoinFlyTest, APausedGameHoldsTheCoinsInTheAir) {
  gm->TempMoney = 60;
  ShowWin();
  win->Continue();
  app().time().SetTimeScale(0.0f);
  // The app keeps running at time scale 0, and 3 s is well beyond the 1.1 s the last coin takes
  // unpaused.
  app().RunSeconds(3.0);
  EXPECT_EQ(win->coinFly.arrivals(), 0);
  app().time().SetTimeScale(1.0f);
  app().RunSeconds(1.2);
  EXPECT_EQ(win->coinFly.arrivals(), 6);
}

TEST_F(CoinFlyTest, TheCoinsFlyToTheBalanceIcon) {
  gm->TempMoney = 60;
  ShowWin();
  win->Continue();
  app().RunSeconds(0.62);  // the first coin has just landed, the last is on its way
  const Vec2 target = ui::RectOf(*win->coinFly.coinObj)->CanvasCenter();
  const Vec2 last = win->coinFly.getCoin.back()->CanvasCenter();
  app().RunSeconds(0.45);
  const Vec2 landed = win->coinFly.getCoin.back()->CanvasCenter();
  EXPECT_LT(glm::length(landed - target), 2.0f);
  EXPECT_GT(glm::length(last - target), 20.0f) << "it was still flying";
}

TEST_F(CoinFlyTest, AScreenWithoutItsCoinsStillPaysAndShowsTheTotal) {
  // With one coin gone, balance and label are read straight after Continue with no frame run: 1 +
  // 99 = 100.
  win->coinFly.getCoin.pop_back();
  gm->SetMoney(1);
  gm->TempMoney = 99;
  ShowWin();
  win->Continue();
  EXPECT_EQ(gm->Money(), 100);
  EXPECT_EQ(win->playerCoin->text, "100");
}

}  // namespace
}  // namespace velto::test
