// Screenshots of the settings popup over the menu, the quit prompt, the menu's notice of a
// failed save, and the pause panel in play, open and during its resume countdown.
#include <gtest/gtest.h>

#include <string>

#include "support/ScreenshotFixture.h"
#include "ui/UIMenu.h"

namespace velto {
namespace {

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
  Shot("settings.png");
  ASSERT_TRUE(Tap(ui().settings, "Close"));
  app().RunSeconds(0.8);

  PressBack();
  app().RunSeconds(0.5);
  Shot("leave.png");
  ASSERT_TRUE(Tap(ui().leave, "Stay"));
  app().RunSeconds(0.8);

  GameObject* saveFailed = scene().FindObject("SaveFailed", true);
  saveFailed->SetActive(true);  // as after a save that failed
  app().RunSeconds(0.1);
  Shot("menu-save-failed.png");
  saveFailed->SetActive(false);

  ASSERT_TRUE(Tap(ui().mainMenu, "Play"));
  app().RunSeconds(1.0);
  ASSERT_TRUE(Tap(ui().gameplay, "Pause"));
  app().RunSeconds(0.5);
  Shot("pause.png");
  ASSERT_TRUE(Tap(ui().gameplay, "Resume"));
  app().RunSeconds(1.6);
  Shot("pause-countdown.png");
}

}  // namespace
}  // namespace velto
