// Screenshots of the reward screens in the booted game, over the stage, for people to
// look at: the win screen with its needle, the revive offer, the lose screen, the
// ads-not-ready notice, a rewarded video playing and at its end, and the skin progress
// screen filling and full, each checked for the pieces it shows.
#include <gtest/gtest.h>

#include <string>

#include "platform/services/LocalAdMediation.h"
#include "display/ScreenshotFixture.h"
#include "ui/rewards/UIWin.h"

namespace velto {
namespace {

using namespace test;

// Stretches every frame to a longer step of the simulated clock, so a video that runs for
// seconds of real time is watched to its end in a few rendered frames.
class LongFrames final : public FrameTap {
 public:
  explicit LongFrames(double seconds) : seconds_(seconds) {}
  double Tap(Input&, double) override { return seconds_; }

 private:
  double seconds_;
};

class RewardShots : public test::ScreenshotTest {
 protected:
  RewardShots() : ScreenshotTest("reward-screenshots") {}

  void Switch(UISTATE state) {
    ui().UIState(state, 0);
    ASSERT_TRUE(app().RunUntil([&] { return ui().currState == state && Idle(); }, 2.0));
  }
  LocalAdMediation& Mediation() { return *scene().FindFirst<LocalAdMediation>(true); }
  Ref<GameObject> Video() { return Ref<GameObject>(scene().FindObject("RewardedVideo")); }
  // Runs the given real seconds in frames of `step` seconds each.
  void RunInSteps(double seconds, double step) {
    LongFrames tap(step);
    app().SetFrameTap(&tap);
    app().RunSeconds(seconds);
    app().SetFrameTap(nullptr);
  }
};

TEST_F(RewardShots, WinReviveLoseAndAVideo) {
  ASSERT_TRUE(app().hasWindow()) << "needs a display (run under xvfb-run)";
  BootToMenu();
  gm().SetMoney(1250);
  gm().TempMoney = 350;
  Switch(UISTATE::INGAME);  // the result screens follow play, not the menu
  Switch(UISTATE::WIN);
  app().RunSeconds(0.75);  // the needle on its way to the far end
  const Picture win = Shot("win.png");
  ExpectColour(win, ui().win, "Title Ribbon", RibbonRed, 0.25);
  ExpectText(win, ui().win, "Title", 0.1);
  ExpectColour(win, ui().win, "WatchAds", ButtonOrange, 0.4);
  ExpectColour(win, ui().win, "Continue", ButtonGreen, 0.4);
  ExpectText(win, ui().win, "Continue/Text");
  ExpectText(win, ui().win, "Reward");
  ExpectColour(win, ui().win, "Dial", ButtonBlue, 0.15);

  ASSERT_TRUE(app().RunUntil([&] { return AdsManager::Instance()->IsRewardedVideoReady(); }, 5.0));
  ASSERT_TRUE(Tap(ui().win, "WatchAds"));
  Mediation().settings.fillRate = 0.0;  // no next video: the revive offer shows its notice
  app().RunSeconds(1.2);
  ASSERT_TRUE(Video()) << "no video is showing";
  const Picture playing = Shot("rewarded-video.png");
  ExpectColour(playing, Video(), "Sky", Near(0x58C6FF, 40), 0.3);
  ExpectText(playing, Video(), "Seconds", 0.05);
  ExpectColour(playing, Video(), "PlayFree", ButtonGreen, 0.4);
  EXPECT_EQ(FindShown(*Video(), "CloseVideo"), nullptr) << "no close button while the video runs";
  RunInSteps(Mediation().settings.videoSeconds, 0.25);
  ASSERT_TRUE(Mediation().videoEnded());
  app().RunFrames(2);
  const Picture ended = Shot("rewarded-video-end.png");
  ExpectColour(ended, Video(), "Earned", ButtonGreen, 0.4);
  ExpectText(ended, Video(), "CloseVideo");
  EXPECT_EQ(FindShown(*Video(), "Seconds"), nullptr) << "the countdown has gone";
  Mediation().Close();
  app().RunSeconds(0.7);
  const Picture coinFly = Shot("win-coin-fly.png");
  EXPECT_TRUE(Shows(coinFly, {0, 0, coinFly.width() / 3, coinFly.height() / 8}, CoinGold, 0.1))
      << "coins flying into the balance";
  // A normal win leaves through the skin progress screen; the next run is lost.
  ASSERT_TRUE(app().RunUntil([&] { return ui().currState == UISTATE::PROGRESS_SKIN && Idle(); }, 3.0));
  ASSERT_TRUE(app().RunUntil([&] { return Tap(ui().progressSkin, "Continue"); }, 4.0));
  ASSERT_TRUE(app().RunUntil([&] { return ui().currState == UISTATE::MENU && Idle(); }, 8.0));

  Switch(UISTATE::INGAME);
  Switch(UISTATE::REVIVE);
  app().RunSeconds(1.2);
  const Picture revive = Shot("revive.png");
  ExpectColour(revive, ui().revive, "Revive", ButtonOrange, 0.4);
  ExpectColour(revive, ui().revive, "Fill", ButtonOrange, 0.15);
  ExpectText(revive, ui().revive, "Countdown", 0.1);
  ASSERT_FALSE(AdsManager::Instance()->IsRewardedVideoReady());
  ASSERT_TRUE(Tap(ui().revive, "Revive"));
  app().RunSeconds(0.3);
  const Picture noVideo = Shot("revive-no-video.png");
  ExpectText(noVideo, ui().revive, "Message");

  gm().TempMoney = 120;
  Tap(ui().revive, "NoThanks");
  ASSERT_TRUE(app().RunUntil([&] { return ui().currState == UISTATE::LOSE && Idle(); }, 2.0));
  app().RunSeconds(0.3);
  const Picture lose = Shot("lose.png");
  ExpectColour(lose, ui().lose, "Continue", ButtonGreen, 0.4);
  ExpectColour(lose, ui().lose, "Retry", ButtonBlue, 0.4);
  ExpectText(lose, ui().lose, "Reward");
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
  const Picture shot = Shot("no-connection.png");
  ExpectText(shot, ui().noConnection, "Title", 0.1);
  ExpectColour(shot, ui().noConnection, "Badge", ButtonBlue, 0.3);
  // The lose screen's Continue under the card is dimmed: no longer the button's bright green.
  EXPECT_TRUE(ShowsNoMoreThan(shot, On(ui().lose, "Continue"), ButtonGreen, 0.05)) << "the dimmed lose screen";
}

TEST_F(RewardShots, SkinProgressFillingAndFull) {
  ASSERT_TRUE(app().hasWindow()) << "needs a display (run under xvfb-run)";
  BootToMenu();
  gm().SetLevel(2);
  Switch(UISTATE::INGAME);
  Switch(UISTATE::WIN);  // the result screens follow play, which hides the menu and the HUD
  Switch(UISTATE::PROGRESS_SKIN);
  app().RunSeconds(2.0);  // the bar has filled and the buttons are up
  const Picture filling = Shot("skin-progress.png");
  ExpectColour(filling, ui().progressSkin, "Continue", ButtonGreen, 0.4);
  ExpectColour(filling, ui().progressSkin, "GetSkin", ButtonOrange, 0.4);
  ExpectText(filling, ui().progressSkin, "Percent", 0.1);
  ASSERT_TRUE(Tap(ui().progressSkin, "Continue"));
  ASSERT_TRUE(app().RunUntil([&] { return ui().currState == UISTATE::MENU && Idle(); }, 4.0));

  gm().SetLevel(10);
  Switch(UISTATE::INGAME);
  Switch(UISTATE::WIN);
  Switch(UISTATE::PROGRESS_SKIN);
  app().RunSeconds(1.75);  // the flash, just before the full bar
  const Picture flash = Shot("skin-progress-flash.png");
  EXPECT_GT(flash.Mean(flash.Whole()).g, filling.Mean(filling.Whole()).g + 40) << "the flash whitens the screen";
  app().RunSeconds(1.0);
  const Picture full = Shot("skin-progress-full.png");
  ExpectColour(full, ui().progressSkin, "FullBar", ButtonOrange, 0.3);
  ExpectText(full, ui().progressSkin, "Tadaa");
}

}  // namespace
}  // namespace velto
