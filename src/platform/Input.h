#pragma once
// Input: the primary pointer and the back key, as seen during one frame.
// Rules: the window (or a test) feeds events before a frame; EndFrame clears the
// one-frame edges once the frame has seen them. Pressed and released are true only in the frame they happened; held
// is true from the press until the release. Positions are game-view pixels.
// A press that the UI took is consumed: pointerConsumed() stays true from that press
// through its release frame, and gameplay ignores the whole press. The back key is
// never consumed by the UI; the screen manager reads it.
// Desktop controls (keyboard, game controller) add three things without their own device
// names: a steering axis (-1 left .. 1 right) that the application turns into a drag of
// the pointer, the main-button edge that the screen manager answers, and the focus edge
// (the game was left). A queued tap presses at a point in the next frame and releases in
// the one after, so that it goes through the UI and into recordings like a finger.
#include <algorithm>
#include <cmath>

namespace velto {

class Input {
 public:
  // Everything a frame can read, for recording and replaying input.
  struct State {
    bool pressed = false, held = false, released = false, back = false;
    float x = 0, y = 0;
    bool operator==(const State&) const = default;
  };
  State state() const { return {pressed_, held_, released_, back_, x_, y_}; }
  void Restore(const State& s) {
    pressed_ = s.pressed;
    held_ = s.held;
    released_ = s.released;
    back_ = s.back;
    x_ = s.x;
    y_ = s.y;
  }

  // The keys and buttons that mean something to the game, whatever device sent them.
  enum class Control { SteerLeft, SteerRight, Main, Back };

  bool pointerPressed() const { return pressed_; }
  bool pointerHeld() const { return held_; }
  bool pointerReleased() const { return released_; }
  float pointerX() const { return x_; }
  float pointerY() const { return y_; }
  bool backPressed() const { return back_; }
  bool mainPressed() const { return main_; }
  bool focusLost() const { return focusLost_; }
  bool focused() const { return focused_; }
  bool pointerConsumed() const { return consumed_; }
  void ConsumePointer() { consumed_ = true; }

  // Held steering keys add up (both cancel out); a stick's tilt counts when it is larger.
  float steerAxis() const {
    const float keys = static_cast<float>(steerRight_) - static_cast<float>(steerLeft_);
    return std::clamp(std::abs(stick_) > std::abs(keys) ? stick_ : keys, -1.0f, 1.0f);
  }

  void EndFrame() {
    pressed_ = released_ = back_ = main_ = focusLost_ = false;
    if (!held_) consumed_ = false;
    AdvanceTap();
  }
  void PointerDown(float x, float y) { x_ = x; y_ = y; pressed_ = true; held_ = true; consumed_ = false; }
  void PointerMove(float x, float y) { x_ = x; y_ = y; }
  void PointerUp(float x, float y) { x_ = x; y_ = y; released_ = true; held_ = false; }
  void BackKey() { back_ = true; }
  // Focus lost or the window minimised, and back; only a change makes the edge.
  void FocusChanged(bool focused) {
    if (focused_ && !focused) focusLost_ = true;
    focused_ = focused;
  }

  // A key or button going down or up (repeats are the sender's to drop).
  void ControlChanged(Control control, bool down) {
    switch (control) {
      case Control::SteerLeft: steerLeft_ = down; break;
      case Control::SteerRight: steerRight_ = down; break;
      case Control::Main: main_ = main_ || down; break;
      case Control::Back: back_ = back_ || down; break;
    }
  }
  // A stick's sideways tilt, -1 .. 1; a small tilt around the centre is no steering.
  void StickMoved(float tilt) {
    constexpr float kDeadZone = 0.25f;
    stick_ = std::abs(tilt) < kDeadZone ? 0.0f : std::clamp(tilt, -1.0f, 1.0f);
  }
  // Presses here next frame and releases the frame after; a tap already queued wins.
  void QueueTap(float x, float y) {
    if (tap_ == TapStage::None) tapAt_ = {x, y}, tap_ = TapStage::Queued;
  }
  bool tapPending() const { return tap_ != TapStage::None; }

 private:
  enum class TapStage { None, Queued, Down };
  struct Point { float x, y; };
  void AdvanceTap() {
    if (tap_ == TapStage::Queued) {
      PointerDown(tapAt_.x, tapAt_.y);
      tap_ = TapStage::Down;
    } else if (tap_ == TapStage::Down) {
      PointerUp(tapAt_.x, tapAt_.y);
      tap_ = TapStage::None;
    }
  }

  bool pressed_ = false, held_ = false, released_ = false, back_ = false, consumed_ = false;
  bool main_ = false, focusLost_ = false, focused_ = true, steerLeft_ = false, steerRight_ = false;
  float stick_ = 0;
  float x_ = 0, y_ = 0;
  TapStage tap_ = TapStage::None;
  Point tapAt_{0, 0};
};

}  // namespace velto
