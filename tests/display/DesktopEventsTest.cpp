// The real window's events, as the desktop sends them, reaching the game's input: keys,
// controller buttons and stick, and the focus. Events are pushed into SDL's own queue.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/Application.h"

namespace velto {
namespace {

// The events have to reach a real window, while game time stays simulated and doesn't follow the
// wall clock.
AppConfig Windowed() {
  AppConfig config;
  config.headless = false;
  config.simulatedClock = true;
  return config;
}

class DesktopEvents : public ::testing::Test {
 protected:
  // Set in the constructor's body, when spy_ and seen_, declared after app_, have been built.
  DesktopEvents() { app_.SetFrameTap(&spy_); }
  void SetUp() override {
    ASSERT_TRUE(app_.hasWindow()) << "needs a display: run under xvfb-run -a -s \"-screen 0 1080x1920x24\"";
    app_.RunFrames(2);  // the window's own first events are through
  }
  // SDL copies the event into its queue, so the local may go out of scope. Nothing reaches the
  // game until the next Pumped.
  static void Key(SDL_Keycode key, bool down, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  }
  static void PadButton(Uint8 button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = button;
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
  }
  // Takes SDL's raw axis range, -32768 to 32767, with negative values to the left.
  static void Stick(Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    e.caxis.value = value;
    SDL_PushEvent(&e);
  }
  static void WindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
  }
  // Runs a frame and returns its input as the frame saw it, before the frame ended.
  const Input& Pumped() {
    // The spy fills seen_ during this call. The returned reference is to that one member, so the
    // next Pumped overwrites what an earlier result showed.
    app_.Frame();
    return seen_;
  }

  Application app_{Windowed()};
  Input seen_;

  struct Spy : FrameTap {
    Input* into;
    explicit Spy(Input* i) : into(i) {}
    double Tap(Input& input, double seconds) override {
      *into = input;
      // Handing back the same seconds leaves the frame's length as it was.
      return seconds;
    }
  } spy_{&seen_};
};

TEST_F(DesktopEvents, KeysSteerAndPressTheButtons) {
  struct Case {
    const char* name;
    SDL_Keycode key;
    float axis;
    bool main, back;
  };
  const Case cases[] = {
      {"left arrow", SDLK_LEFT, -1, false, false}, {"a", SDLK_a, -1, false, false},
      {"right arrow", SDLK_RIGHT, 1, false, false}, {"d", SDLK_d, 1, false, false},
      {"enter", SDLK_RETURN, 0, true, false},      {"space", SDLK_SPACE, 0, true, false},
      {"escape", SDLK_ESCAPE, 0, false, true},     {"another key", SDLK_q, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Key(c.key, true);
    const Input& down = Pumped();
    EXPECT_FLOAT_EQ(down.steerAxis(), c.axis);
    EXPECT_EQ(down.mainPressed(), c.main);
    EXPECT_EQ(down.backPressed(), c.back);
    // Released before the next row, so no key is still held when another is tested.
    Key(c.key, false);
    EXPECT_FLOAT_EQ(Pumped().steerAxis(), 0.0f) << "the key's release ends its steering";
  }
}

TEST_F(DesktopEvents, AltEnterSwitchesFullScreenInsteadOfPressingTheMainButton) {
  // The same key without Alt presses the main button in KeysSteerAndPressTheButtons; the modifier
  // alone makes the difference.
  Key(SDLK_RETURN, true, KMOD_LALT);
  EXPECT_FALSE(Pumped().mainPressed());
  // No frame runs between this release and the F11 press, so the next Pumped takes in both.
  Key(SDLK_RETURN, false, KMOD_LALT);
  Key(SDLK_F11, true);
  EXPECT_FALSE(Pumped().mainPressed());
}

TEST_F(DesktopEvents, ControllerButtonsAndStickAreTheKeysAgain) {
  PadButton(SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_TRUE(Pumped().mainPressed());
  // Each release waits in the queue with the press after it, and one frame handles the two in
  // order.
  PadButton(SDL_CONTROLLER_BUTTON_A, false);
  PadButton(SDL_CONTROLLER_BUTTON_B, true);
  EXPECT_TRUE(Pumped().backPressed());
  PadButton(SDL_CONTROLLER_BUTTON_B, false);
  PadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  EXPECT_FLOAT_EQ(Pumped().steerAxis(), -1.0f);
  PadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  Stick(32767);
  EXPECT_FLOAT_EQ(Pumped().steerAxis(), 1.0f);
  // About 6 percent of full tilt (2000 of 32767), yet exactly 0 is expected, so small values must
  // be cut off and not scaled.
  Stick(2000);  // resting near the centre
  EXPECT_FLOAT_EQ(Pumped().steerAxis(), 0.0f);
}

TEST_F(DesktopEvents, AControllerPulledOutMidTiltStopsSteering) {
  Stick(-32767);
  PadButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  // Shows that something is steering before the removal; otherwise the final 0 would prove
  // nothing.
  ASSERT_NE(Pumped().steerAxis(), 0.0f);
  // No release or centring event follows, so the removal alone has to clear both the stick and the
  // held button. Its id, 7, differs from the 0 that Stick and PadButton leave in their events, so
  // the clearing can't depend on matching ids.
  SDL_Event e{};
  e.type = SDL_CONTROLLERDEVICEREMOVED;
  e.cdevice.which = 7;
  SDL_PushEvent(&e);
  EXPECT_FLOAT_EQ(Pumped().steerAxis(), 0.0f);
}

TEST_F(DesktopEvents, FocusLostOrMinimisedIsLeavingAndRestoredIsComingBack) {
  for (Uint8 away : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}) {
    SCOPED_TRACE(static_cast<int>(away));
    WindowEvent(away);
    const Input& left = Pumped();
    // Both are read before the next Pumped, which refills the input that left refers to.
    EXPECT_TRUE(left.focusLost());
    EXPECT_FALSE(left.focused());
    // Each way of leaving is undone by its own counterpart, which also gives the second round a
    // focused window to start from.
    WindowEvent(away == SDL_WINDOWEVENT_MINIMIZED ? SDL_WINDOWEVENT_RESTORED : SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(Pumped().focused());
  }
}

}  // namespace
}  // namespace velto
