// The keyboard, a controller and the window's focus on the real game: the main button taps
// each screen's way on, the steering keys roll the ball as a drag does, and leaving the
// game mid-run stops it on the pause panel that is still there on coming back.
#include <gtest/gtest.h>

#include <string>

#include "support/GameFixture.h"
#include "ui/UIGameplay.h"
#include "ui/UIPause.h"

namespace velto {
namespace {

using Control = Input::Control;

class DesktopControls : public test::GameTest {
 protected:
  // Dir() is static because it is called to build the base class, before this object's own part
  // exists.
  DesktopControls() : GameTest(test::HeadlessConfig(Dir())) {}
  // The folder carries the running test's name, so cases running at the same time do not share
  // saved data. It needs a current test, which is there while a fixture is being built.
  static std::string Dir() {
    return test::TestDataDir(std::string("desktop-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void SetUp() override { BootToMenu(); }

  // The key is down for exactly one frame. Its release is reported after that frame, so a caller
  // that wants the game to act on it has to run more frames.
  void Press(Control control) {
    app().input().ControlChanged(control, true);
    app().Frame();
    app().input().ControlChanged(control, false);
  }
  // False means the game was still busy after 2 seconds, so callers assert on the result.
  bool Settle() { return app().RunUntil([&] { return Idle(); }, 2.0); }
  bool PanelShown() { return ui().uiGameplay->pausePanel->gameObject().activeInHierarchy(); }
  void PlayWithTheMainButton() {
    Press(Control::Main);
    ASSERT_TRUE(app().RunUntil([&] { return ui().currState == UISTATE::INGAME && gm().IsGameplay; }, 3.0))
        << "Enter on the menu did not start play";
    app().RunSeconds(0.5);
  }
  // The one frame lets the game act on the lost focus. Focus stays lost until the test gives it
  // back.
  void LeaveTheGame() {
    app().input().FocusChanged(false);
    app().Frame();
  }
};

TEST_F(DesktopControls, MainButtonPlaysFromTheMenuAndResumesFromThePausePanel) {
  PlayWithTheMainButton();
  LeaveTheGame();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(ui().currState, UISTATE::PAUSE);
  EXPECT_EQ(app().time().timeScale(), 0.0f);

  app().input().FocusChanged(true);
  app().RunSeconds(0.5);
  EXPECT_TRUE(PanelShown()) << "coming back shows the panel, not a running game";
  EXPECT_EQ(app().time().timeScale(), 0.0f);

  Press(Control::Main);
  ASSERT_TRUE(app().RunUntil([&] { return app().time().timeScale() == 1.0f; }, 5.0)) << "Enter did not resume";
  EXPECT_EQ(ui().currState, UISTATE::INGAME);
}

TEST_F(DesktopControls, LeavingMidRunStopsTheBallAndTheDrawing) {
  PlayWithTheMainButton();
  LeaveTheGame();
  // Both values are taken after the frame in which the focus was lost, so that frame is not
  // counted against the background.
  const long drawn = app().framesDrawn();
  const float z = player().transform().position().z;
  app().RunSeconds(1.0);
  EXPECT_TRUE(PanelShown());
  EXPECT_FLOAT_EQ(player().transform().position().z, z) << "the ball rolled on behind the panel";
  EXPECT_EQ(app().framesDrawn(), drawn) << "a game in the background still drew";
}

TEST_F(DesktopControls, LeavingTheMenuPausesNothing) {
  LeaveTheGame();
  app().input().FocusChanged(true);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(ui().currState, UISTATE::MENU);
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(app().time().timeScale(), 1.0f);
}

TEST_F(DesktopControls, SteeringKeysRollTheBallTheWayADragDoes) {
  PlayWithTheMainButton();
  struct Case {
    Control key;
    float sign;
  };
  // The sign folds both directions into one check: a move from x = 0 to -0.2 under SteerLeft gives
  // -1 * -0.2 = 0.2, which passes the 0.05 limit. The start x is read anew for each key, as the
  // second case begins where the first one left the ball.
  for (const Case c : {Case{Control::SteerRight, 1.0f}, Case{Control::SteerLeft, -1.0f}}) {
    SCOPED_TRACE(c.sign > 0 ? "right" : "left");
    const float x = player().transform().position().x;
    app().input().ControlChanged(c.key, true);
    app().RunSeconds(0.3);
    app().input().ControlChanged(c.key, false);
    app().RunSeconds(0.1);
    EXPECT_GT(c.sign * (player().transform().position().x - x), 0.05f);
    EXPECT_FALSE(app().input().pointerHeld()) << "the drag ends with the key";
  }
}

TEST_F(DesktopControls, SteeringKeysOnTheMenuTapNothing) {
  app().input().ControlChanged(Control::SteerLeft, true);
  app().RunSeconds(0.5);
  app().input().ControlChanged(Control::SteerLeft, false);
  app().RunSeconds(0.5);
  EXPECT_EQ(ui().currState, UISTATE::MENU);
  EXPECT_FALSE(app().input().pointerHeld());
}

TEST_F(DesktopControls, MainButtonOnTheQuitPromptStaysAndBackStillLeavesScreens) {
  Press(Control::Back);
  ASSERT_TRUE(Settle());
  ASSERT_EQ(ui().currState, UISTATE::LEAVE);
  // The prompt's main button leads back to the menu, so both the screen and the untouched quit
  // request are checked.
  Press(Control::Main);
  app().RunFrames(2);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(ui().currState, UISTATE::MENU);
  EXPECT_FALSE(app().device().quitRequested) << "Enter never quits the game";
}

TEST_F(DesktopControls, MainButtonWaitsForAScreenSwitchToEnd) {
  ui().UIState(UISTATE::MENU, 0.4f);  // the blocker is up for 0.4 s
  Press(Control::Main);
  app().RunFrames(3);
  EXPECT_FALSE(app().input().pointerHeld());
  // The state is looked at again once the switch is over, so a press that was only put off until
  // then would fail the test too.
  ASSERT_TRUE(Settle());
  EXPECT_EQ(ui().currState, UISTATE::MENU) << "a press under the blocker must not start play";
  EXPECT_FALSE(gm().IsGameplay);
}

}  // namespace
}  // namespace velto
