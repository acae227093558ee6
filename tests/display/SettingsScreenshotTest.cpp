// Screenshots of the settings popup over the menu, the quit prompt, the menu's notice of a
// failed save, and the pause panel in play, open and during its resume countdown.
#include <gtest/gtest.h>

#include <string>

#include "display/ScreenshotFixture.h"
#include "ui/UIMenu.h"

namespace velto {
namespace {

using namespace test;

// Walks one game session through the popups in a single test, so each step leaves the screen ready
// for the next: a popup is closed and given time to go before the following one is opened. Every
// picture is checked against the live scene before the next tap changes it.
class SettingsShots : public test::ScreenshotTest {
 protected:
  SettingsShots() : ScreenshotTest("settings-screenshots") {}
};

TEST_F(SettingsShots, SettingsLeavePromptAndPausePanel) {
  ASSERT_TRUE(app().hasWindow()) << "needs a display (run under xvfb-run)";
  BootToMenu();
  app().RunSeconds(0.5);
  ASSERT_TRUE(Tap(ui().mainMenu, "Settings"));
  app().RunSeconds(0.5);
  ASSERT_TRUE(Tap(ui().settings, "Sound"));  // one row off, to show both looks
  app().RunSeconds(0.5);
  const Picture settings = Shot("settings.png");
  // The two rows are checked as a pair: Sound may show at most 3 percent green, while the
  // untouched Vibration must show at least 30.
  EXPECT_TRUE(ShowsNoMoreThan(settings, On(ui().settings, "Sound"), ButtonGreen, 0.03)) << "sound switched off";
  ExpectColour(settings, ui().settings, "Vibration", ButtonGreen, 0.3);
  ExpectText(settings, ui().settings, "Title", 0.1);
  ASSERT_TRUE(Tap(ui().settings, "Close"));
  app().RunSeconds(0.8);

  PressBack();
  app().RunSeconds(0.5);
  const Picture leave = Shot("leave.png");
  ExpectColour(leave, ui().leave, "Stay", ButtonGreen, 0.4);
  ExpectColour(leave, ui().leave, "Quit", RibbonRed, 0.4);
  ExpectText(leave, ui().leave, "Question");
  ASSERT_TRUE(Tap(ui().leave, "Stay"));
  app().RunSeconds(0.8);

  // Switched on by hand, so the picture needs no save that really fails.
  GameObject* saveFailed = scene().FindObject("SaveFailed", true);
  saveFailed->SetActive(true);  // as after a save that failed
  app().RunSeconds(0.1);
  const Picture shot = Shot("menu-save-failed.png");
  EXPECT_TRUE(Shows(shot, ViewRectOf(*saveFailed), RibbonRed, 0.3)) << "the red warning";
  EXPECT_TRUE(HasInk(shot, ViewRectOf(*saveFailed))) << "its words";
  // Hidden again so that the menu is as it was before Play is tapped.
  saveFailed->SetActive(false);

  ASSERT_TRUE(Tap(ui().mainMenu, "Play"));
  app().RunSeconds(1.0);
  ASSERT_TRUE(Tap(ui().gameplay, "Pause"));
  app().RunSeconds(0.5);
  const Picture pause = Shot("pause.png");
  ExpectColour(pause, ui().gameplay, "Resume", ButtonGreen, 0.4);
  ExpectColour(pause, ui().gameplay, "Home", ButtonBlue, 0.3);
  ExpectText(pause, ui().gameplay, "Resume/Text");
  // Kept from before the tap, since On would report a failure once the panel has closed.
  const PixelRect resume = On(ui().gameplay, "Resume");
  ASSERT_TRUE(Tap(ui().gameplay, "Resume"));
  // Long enough for the panel to close, yet short enough that the countdown is still showing.
  app().RunSeconds(1.6);
  const Picture countdown = Shot("pause-countdown.png");
  ExpectText(countdown, ui().gameplay, "Countdown", 0.1);
  EXPECT_TRUE(ShowsNoMoreThan(countdown, resume, ButtonGreen, 0.02)) << "the panel has closed";
}

}  // namespace
}  // namespace velto
