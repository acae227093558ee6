#pragma once
// Input: the primary pointer and the back key, as seen during one frame.
// Rules: the window (or a test) feeds events before a frame; EndFrame clears the
// one-frame edges once the frame has seen them. Pressed and released are true only in the frame they happened; held
// is true from the press until the release. Positions are game-view pixels.
// A press that the UI took is consumed: pointerConsumed() stays true from that press
// through its release frame, and gameplay ignores the whole press. The back key is
// never consumed by the UI; the screen manager reads it.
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

  bool pointerPressed() const { return pressed_; }
  bool pointerHeld() const { return held_; }
  bool pointerReleased() const { return released_; }
  float pointerX() const { return x_; }
  float pointerY() const { return y_; }
  bool backPressed() const { return back_; }
  bool pointerConsumed() const { return consumed_; }
  void ConsumePointer() { consumed_ = true; }

  void EndFrame() {
    pressed_ = released_ = back_ = false;
    if (!held_) consumed_ = false;
  }
  void PointerDown(float x, float y) { x_ = x; y_ = y; pressed_ = true; held_ = true; consumed_ = false; }
  void PointerMove(float x, float y) { x_ = x; y_ = y; }
  void PointerUp(float x, float y) { x_ = x; y_ = y; released_ = true; held_ = false; }
  void BackKey() { back_ = true; }

 private:
  bool pressed_ = false, held_ = false, released_ = false, back_ = false, consumed_ = false;
  float x_ = 0, y_ = 0;
};

}  // namespace velto
