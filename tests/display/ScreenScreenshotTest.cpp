// Screenshots of the screens as a player meets them, written under the build tree for
// people to look at: the loading screen, the first-run tutorial, the main menu over the
// stage and the HUD in play.
#include <gtest/gtest.h>

#include <string>

#include "support/ScreenshotFixture.h"

namespace velto {
namespace {

class ScreenShots : public test::ScreenshotTest {
 protected:
  ScreenShots() : ScreenshotTest("screen-screenshots") {}
};

TEST_F(ScreenShots, LoadingAndFirstRunTutorial) {
  ASSERT_TRUE(app().hasWindow()) << "needs a display (run under xvfb-run)";
  SetUpGameScene(app());
  app().RunSeconds(0.8);
  Shot("loading.png");
  ASSERT_TRUE(app().RunUntil([&] { return ui().booted(); }, 10.0));
  app().RunSeconds(0.8);
  Shot("first-tutorial.png");
  ASSERT_TRUE(Tap(ui().firstTutorial, "Next"));
  app().RunSeconds(0.7);
  Shot("first-tutorial-page2.png");
  ASSERT_TRUE(Tap(ui().firstTutorial, "Start"));
  app().RunSeconds(0.5);
  Shot("control-tutorial.png");
}

TEST_F(ScreenShots, MenuAndHudInPlay) {
  ASSERT_TRUE(app().hasWindow()) << "needs a display (run under xvfb-run)";
  BootToMenu();
  app().RunSeconds(0.5);
  Shot("main-menu.png");
  ASSERT_TRUE(Tap(ui().mainMenu, "Play"));
  app().RunSeconds(2.0);
  Shot("hud-in-play.png");
  ui().StartTransition(0.0f, true);
  app().RunSeconds(0.6);
  Shot("transition.png");
}

}  // namespace
}  // namespace velto
