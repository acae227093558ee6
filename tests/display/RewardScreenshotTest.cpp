// Screenshots of the reward screens in the booted game, over the stage, for people to
// look at: the win screen with its needle, the revive offer, the lose screen, the
// ads-not-ready notice and a rewarded video playing and at its end.
#include <gtest/gtest.h>

#include <string>

#include "platform/services/LocalAdMediation.h"
#include "support/ScreenshotFixture.h"
#include "ui/rewards/UIWin.h"

namespace velto {
namespace {

class RewardShots : public test::ScreenshotTest {
 protected:
  RewardShots() : ScreenshotTest("reward-screenshots") {}

  void Switch(UISTATE state) {
    ui().UIState(state, 0);
    ASSERT_TRUE(app().RunUntil([&] { return ui().currState == state && Idle(); }, 2.0));
  }
  LocalAdMediation& Mediation() { return *scene().FindFirst<LocalAdMediation>(true); }
};

TEST_F(RewardShots, WinReviveLoseAndAVideo) {
  ASSERT_TRUE(app().hasWindow()) << "needs a display (run under xvfb-run)";
  BootToMenu();
  gm().SetMoney(1250);
  gm().TempMoney = 350;
  Switch(UISTATE::INGAME);  // the result screens follow play, not the menu
  Switch(UISTATE::WIN);
  app().RunSeconds(0.75);  // the needle on its way to the far end
  Shot("win.png");

  ASSERT_TRUE(app().RunUntil([&] { return AdsManager::Instance()->IsRewardedVideoReady(); }, 5.0));
  ASSERT_TRUE(Tap(ui().win, "WatchAds"));
  Mediation().settings.fillRate = 0.0;  // no next video: the revive offer shows its notice
  app().RunSeconds(1.2);
  Shot("rewarded-video.png");
  app().RunSeconds(Mediation().settings.videoSeconds);
  Shot("rewarded-video-end.png");
  Mediation().Close();
  app().RunSeconds(0.7);
  Shot("win-coin-fly.png");
  // The win leaves through the stage transition to the menu; the next run is lost.
  ASSERT_TRUE(app().RunUntil([&] { return ui().currState == UISTATE::MENU && Idle(); }, 8.0));

  Switch(UISTATE::INGAME);
  Switch(UISTATE::REVIVE);
  app().RunSeconds(1.2);
  Shot("revive.png");
  ASSERT_FALSE(AdsManager::Instance()->IsRewardedVideoReady());
  ASSERT_TRUE(Tap(ui().revive, "Revive"));
  app().RunSeconds(0.3);
  Shot("revive-no-video.png");

  gm().TempMoney = 120;
  Tap(ui().revive, "NoThanks");
  ASSERT_TRUE(app().RunUntil([&] { return ui().currState == UISTATE::LOSE && Idle(); }, 2.0));
  app().RunSeconds(0.3);
  Shot("lose.png");
}

TEST_F(RewardShots, NoConnection) {
  ASSERT_TRUE(app().hasWindow()) << "needs a display (run under xvfb-run)";
  BootToMenu();
  app().device().reachability = Reachability::NotReachable;
  gm().TempMoney = 200;
  Switch(UISTATE::INGAME);
  Switch(UISTATE::LOSE);
  app().RunSeconds(0.3);
  ASSERT_TRUE(ui().noConnection && ui().noConnection->activeInHierarchy());
  Shot("no-connection.png");
}

}  // namespace
}  // namespace velto
