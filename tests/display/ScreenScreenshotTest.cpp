// Screenshots of the screens as a player meets them, written under the build tree for
// people to look at: the loading screen, the first-run tutorial, the main menu over the
// stage, the HUD in play and the prestige offer, each checked for the pieces it shows.
#include <gtest/gtest.h>

#include <string>

#include "display/ScreenshotFixture.h"

namespace velto {
namespace {

using namespace test;

// Drives the booted game from screen to screen and checks what it draws. A picture test taps its
// way to a screen, runs the simulated clock until it has settled and takes a Shot; ExpectColour
// and ExpectText then look the named element up in the live scene and measure its rectangle in
// that picture. The lookup sees the scene as it is now, so a picture is checked before the next
// tap.
class ScreenShots : public test::ScreenshotTest {
 protected:
  ScreenShots() : ScreenshotTest("screen-screenshots") {}
};

// Sets the scene up directly instead of through BootToMenu, to catch the screens that come before
// the menu. Each page is reached from the one before, so a failed Tap ends the test.
TEST_F(ScreenShots, LoadingAndFirstRunTutorial) {
  ASSERT_TRUE(app().hasWindow()) << "needs a display (run under xvfb-run)";
  SetUpGameScene(app());
  app().RunSeconds(0.8);
  const Picture loading = Shot("loading.png");
  ExpectColour(loading, ui().loadingScreen, "Background", Near(0x5B3FE0, 40), 0.6);
  ExpectColour(loading, ui().loadingScreen, "LoadingBar", Near(0xFFD23F, 40), 0.15);
  ExpectText(loading, ui().loadingScreen, "Tagline");
  ASSERT_TRUE(app().RunUntil([&] { return ui().booted(); }, 10.0));
  app().RunSeconds(0.8);
  const Picture firstPage = Shot("first-tutorial.png");
  ExpectColour(firstPage, ui().firstTutorial, "Title Ribbon", RibbonRed, 0.25);
  ExpectText(firstPage, ui().firstTutorial, "Title", 0.1);
  ExpectColour(firstPage, ui().firstTutorial, "Next", ButtonBlue, 0.5);
  ExpectText(firstPage, ui().firstTutorial, "Next/Text");
  ASSERT_TRUE(Tap(ui().firstTutorial, "Next"));
  app().RunSeconds(0.7);
  const Picture secondPage = Shot("first-tutorial-page2.png");
  ExpectColour(secondPage, ui().firstTutorial, "Start", ButtonGreen, 0.5);
  ExpectText(secondPage, ui().firstTutorial, "Start/Text");
  ASSERT_TRUE(Tap(ui().firstTutorial, "Start"));
  app().RunSeconds(0.5);
  const Picture hint = Shot("control-tutorial.png");
  ExpectText(hint, ui().tutorial, "Title", 0.1);
  ExpectText(hint, ui().tutorial, "TapHint");
}

// The loading screen's opaque sky hides the stage built behind it: no frame of it draws
// the stage, and the frames after it do.
TEST_F(ScreenShots, TheStageBehindTheLoadingScreenIsNotDrawn) {
  ASSERT_TRUE(app().hasWindow()) << "needs a display (run under xvfb-run)";
  SetUpGameScene(app());
  // False both before the loading screen is up and after it has gone, so the test first waits for
  // it to turn true; otherwise the loop below could end at once.
  const auto loadingUp = [&] { return ui().loadingScreen && ui().loadingScreen->activeInHierarchy(); };
  ASSERT_TRUE(app().RunUntil(loadingUp, 2.0));
  int loadingFrames = 0;
  // The cap of 2000 frames keeps a loading screen that never closes from hanging the test; the
  // ASSERT_FALSE after the loop then reports it.
  for (; loadingUp() && loadingFrames < 2000; ++loadingFrames) {
    // Read before the next RunFrames, so the figures belong to the frame for which loadingUp() has
    // just held.
    const RenderStats stats = app().renderer().lastFrameStats();
    ASSERT_EQ(stats.meshInstances, 0) << "frame " << loadingFrames;
    ASSERT_EQ(stats.scene, PixelSize{}) << "frame " << loadingFrames;
    app().RunFrames(1);
  }
  // A loading screen gone after a frame or two would otherwise pass with almost nothing checked.
  EXPECT_GT(loadingFrames, 10);
  ASSERT_FALSE(loadingUp());
  app().RunFrames(2);
  EXPECT_NE(app().renderer().lastFrameStats().scene, PixelSize{}) << "the stage, drawn or kept, once it has gone";
}

TEST_F(ScreenShots, MenuAndHudInPlay) {
  ASSERT_TRUE(app().hasWindow()) << "needs a display (run under xvfb-run)";
  BootToMenu();
  app().RunSeconds(0.5);
  const Picture menu = Shot("main-menu.png");
  ExpectColour(menu, ui().mainMenu, "CoinIcon", CoinGold, 0.3);
  ExpectText(menu, ui().mainMenu, "Coins/Amount");
  ExpectColour(menu, ui().mainMenu, "Play", ButtonGreen, 0.5);
  ExpectText(menu, ui().mainMenu, "Play/Text");
  ExpectColour(menu, ui().mainMenu, "Shop", ButtonOrange, 0.3);
  ExpectColour(menu, ui().mainMenu, "Settings", ButtonBlue, 0.3);
  ExpectText(menu, ui().mainMenu, "UpgradeGroup/Caption");
  // Measured while the menu is up, because On reports a failure for an element that is not shown;
  // the HUD picture is later checked at this same place.
  const PixelRect play = On(ui().mainMenu, "Play");
  ASSERT_TRUE(Tap(ui().mainMenu, "Play"));
  app().RunSeconds(2.0);
  const Picture hud = Shot("hud-in-play.png");
  EXPECT_TRUE(ShowsNoMoreThan(hud, play, ButtonGreen, 0.02)) << "the menu's Play has gone";
  ExpectColour(hud, ui().gameplay, "Pause", ButtonBlue, 0.3);
  ExpectText(hud, ui().gameplay, "Level");
  ui().StartTransition(0.0f, true);
  app().RunSeconds(0.6);
  // The cover hides the whole stage; what it shows in its middle is left to the eye.
  const Picture cover = Shot("transition.png");
  EXPECT_TRUE(Shows(cover, cover.Whole().Band(0.0, 0.1), Near(0x5B3FE0, 40), 0.95)) << "the cover's top";
  EXPECT_TRUE(Shows(cover, cover.Whole().Band(0.8, 1.0), Near(0x5B3FE0, 40), 0.95)) << "the cover's bottom";
}


TEST_F(ScreenShots, PrestigeOfferAffordableAndShort) {
  ASSERT_TRUE(app().hasWindow()) << "needs a display (run under xvfb-run)";
  StoreReturningPlayer();
  UserData profile = UserData::Load();
  profile.upgradeLevel = 26;
  profile.prestige = 2;
  profile.money = 72000;
  profile.Save();
  BootToMenu();
  ASSERT_TRUE(Tap(ui().mainMenu, "Prestige"));
  ASSERT_TRUE(app().RunUntil([&] { return ui().currState == UISTATE::PRESTIGE && Idle(); }, 2.0));
  app().RunSeconds(0.5);
  const Picture offer = Shot("prestige.png");
  ExpectColour(offer, ui().prestige, "BuyPrestige", ButtonGreen, 0.4);
  ExpectText(offer, ui().prestige, "BuyPrestige/Price");
  ExpectColour(offer, ui().prestige, "AdsPrestige", ButtonOrange, 0.4);
  ExpectText(offer, ui().prestige, "Title", 0.1);
  // The money drops from 72000 to 100 while the offer is open; closing and reopening it makes the
  // second picture show an offer opened with too little.
  gm().SetMoney(100);
  ASSERT_TRUE(Tap(ui().prestige, "Close"));
  ASSERT_TRUE(app().RunUntil([&] { return ui().currState == UISTATE::MENU && Idle(); }, 2.0));
  ASSERT_TRUE(Tap(ui().mainMenu, "Prestige"));
  app().RunSeconds(0.5);
  const Picture short_ = Shot("prestige-not-enough-coins.png");
  ExpectColour(short_, ui().prestige, "NotEnoughMoney", Grey, 0.4);
  // The button is still shown when coins are short, so On finds it, but at most 5 percent of it
  // may be green, against at least 40 percent before.
  EXPECT_TRUE(ShowsNoMoreThan(short_, On(ui().prestige, "BuyPrestige"), ButtonGreen, 0.05)) << "greyed out";
}

}  // namespace
}  // namespace velto
