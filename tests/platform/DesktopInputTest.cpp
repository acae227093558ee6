// Keys, sticks and focus as the input sees them, and the application turning the steering
// axis into a drag of the pointer only while the game allows it.
#include <gtest/gtest.h>

#include "platform/Application.h"
#include "platform/Input.h"
#include "support/HeadlessApp.h"

namespace velto {
namespace {

using Control = Input::Control;

// One row of the steering table: the state of both keys, the raw stick position, which may lie
// outside -1 to 1, and the axis expected from them, negative for left.
struct SteerCase {
  const char* name;
  bool left, right;
  float stick;
  float axis;
};

TEST(DesktopInput, SteeringAxisFromKeysAndStick) {
  // Outside the dead zone the stick value passes through unscaled, so -0.5 stays -0.5, and 3.0 is
  // clamped to 1. Keys and stick are not added up: a left key with the stick at 0.5 gives -1, not
  // -0.5.
  const SteerCase cases[] = {
      {"nothing", false, false, 0.0f, 0.0f},
      {"left key", true, false, 0.0f, -1.0f},
      {"right key", false, true, 0.0f, 1.0f},
      {"both keys cancel", true, true, 0.0f, 0.0f},
      {"stick inside the dead zone", false, false, 0.2f, 0.0f},
      {"stick half left", false, false, -0.5f, -0.5f},
      {"stick past its range", false, false, 3.0f, 1.0f},
      {"a full key beats a small tilt the other way", true, false, 0.5f, -1.0f},
  };
  for (const SteerCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh input for each row keeps held keys and stick positions from leaking into the next
    // one.
    Input input;
    input.ControlChanged(Control::SteerLeft, c.left);
    input.ControlChanged(Control::SteerRight, c.right);
    input.StickMoved(c.stick);
    EXPECT_FLOAT_EQ(input.steerAxis(), c.axis);
    input.EndFrame();
    EXPECT_FLOAT_EQ(input.steerAxis(), c.axis) << "held steering outlives the frame";
  }
}

TEST(DesktopInput, ButtonsAreOneFrameEdgesAndAReleaseDoesNotPress) {
  Input input;
  input.ControlChanged(Control::Main, true);
  input.ControlChanged(Control::Back, true);
  EXPECT_TRUE(input.mainPressed());
  EXPECT_TRUE(input.backPressed());
  input.ControlChanged(Control::Main, false);  // released in the same frame: still pressed once
  EXPECT_TRUE(input.mainPressed());
  // Back is still held down here, yet its press ends with the frame, so holding a button does not
  // repeat it.
  input.EndFrame();
  EXPECT_FALSE(input.mainPressed());
  EXPECT_FALSE(input.backPressed());
  input.ControlChanged(Control::Main, false);
  EXPECT_FALSE(input.mainPressed());
}

TEST(DesktopInput, FocusLossIsAnEdgeOnlyWhenItChanges) {
  Input input;
  EXPECT_TRUE(input.focused());
  input.FocusChanged(false);
  EXPECT_TRUE(input.focusLost());
  EXPECT_FALSE(input.focused());
  // Ending the frame clears the edge but leaves the input unfocused, which is why the next loss is
  // no change and raises nothing.
  input.EndFrame();
  input.FocusChanged(false);  // minimised after the focus went: no second edge
  EXPECT_FALSE(input.focusLost());
  input.FocusChanged(true);
  EXPECT_TRUE(input.focused());
  EXPECT_FALSE(input.focusLost());
}

TEST(DesktopInput, AQueuedTapPressesNextFrameAndReleasesTheFrameAfter) {
  Input input;
  input.QueueTap(10, 20);
  input.QueueTap(99, 99);  // the first one stands
  EXPECT_FALSE(input.pointerPressed()) << "the frame that asked has already routed its input";
  // Each EndFrame moves the tap on by one step: the first turns it into a press at 10, 20, the
  // second into a release, and the third leaves nothing pending.
  input.EndFrame();
  EXPECT_TRUE(input.pointerPressed());
  EXPECT_FLOAT_EQ(input.pointerX(), 10);
  EXPECT_FLOAT_EQ(input.pointerY(), 20);
  input.EndFrame();
  EXPECT_TRUE(input.pointerReleased());
  EXPECT_FALSE(input.pointerHeld());
  input.EndFrame();
  EXPECT_FALSE(input.pointerPressed() || input.pointerReleased() || input.tapPending());
}

// Runs the steering through a whole headless application, since it is the frame loop that turns
// the axis into pointer movement. Each test gets its own application, so flags and held keys do
// not carry over.
class SteeringDrag : public ::testing::Test {
 protected:
  test::HeadlessApp app_;
  Application& app() { return app_.app; }
  Input& input() { return app().input(); }
};

TEST_F(SteeringDrag, HeldKeyDragsThePointerSidewaysAndLetsGoOnRelease) {
  app().device().steeringKeysDrag = true;
  input().ControlChanged(Control::SteerRight, true);
  // The first frame puts the pointer down. The start is read after it, so the distance below
  // covers exactly the 30 frames that follow.
  app().Frame();
  const float startX = input().pointerX();
  EXPECT_TRUE(input().pointerHeld());
  app().RunFrames(30);
  EXPECT_GT(input().pointerX(), startX) << "right steers as a finger moving right";
  const float width = static_cast<float>(app().renderer().view().width);
  // Thirty frames count as half a second, so the expected travel is 0.5 * 0.8 = 0.4 of the view
  // width; for a width of 1000 that is 400, give or take 50.
  EXPECT_NEAR(input().pointerX() - startX, 0.5f * width * 0.8f, 0.05f * width) << "half a second at 0.8 widths/s";
  input().ControlChanged(Control::SteerRight, false);
  app().Frame();
  EXPECT_FALSE(input().pointerHeld());
}

TEST_F(SteeringDrag, NothingHappensWhileTheGameDoesNotAllowItOrAFingerHoldsThePointer) {
  input().ControlChanged(Control::SteerLeft, true);
  app().RunFrames(3);
  EXPECT_FALSE(input().pointerHeld()) << "on a menu the keys must not press buttons";

  app().device().steeringKeysDrag = true;
  // The left key is still held from above. The finger goes down before the first frame that allows
  // steering, so it already owns the pointer when the keys could claim it.
  input().PointerDown(100, 100);
  app().RunFrames(3);
  EXPECT_FLOAT_EQ(input().pointerX(), 100) << "a real press wins over the keys";
}

TEST_F(SteeringDrag, ADisallowedSteerMidDragReleasesThePointer) {
  app().device().steeringKeysDrag = true;
  input().ControlChanged(Control::SteerLeft, true);
  app().RunFrames(3);
  ASSERT_TRUE(input().pointerHeld());
  // The key stays down throughout, so only the withdrawn permission can cause the release.
  app().device().steeringKeysDrag = false;
  app().Frame();
  EXPECT_FALSE(input().pointerHeld()) << "a drag left held would steer the next run";
}

TEST_F(SteeringDrag, NothingIsDrawnWhileTheGameIsLeft) {
  app().RunFrames(2);
  const long drawn = app().framesDrawn();
  input().FocusChanged(false);
  // Frames are still requested while unfocused, but the drawn count must stand still. After focus
  // returns, a single frame adds exactly one, so the skipped frames are not made up for.
  app().RunFrames(5);
  EXPECT_EQ(app().framesDrawn(), drawn);
  input().FocusChanged(true);
  app().Frame();
  EXPECT_EQ(app().framesDrawn(), drawn + 1);
}

}  // namespace
}  // namespace velto
