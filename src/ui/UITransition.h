#pragma once
// UITransition: the cover of a stage change. The background (a disc under a frame with a
// round window) shrinks from six times its size until it covers the view; then the disc fills
// the window and the logo pops in, the game manager rebuilds the stage behind it, the screen
// state switches, the window clears and the background grows away again. The plain variant
// only fades the disc, which at the resting scale of six covers the whole view.
// Rules: every wait is real time and every tween ignores the time scale, so a transition
// finishes on time even while the game is paused. The screen switches itself off at the end.
// From its start until its state switch the input blocker is up: nothing behind the cover
// may open a screen (the back key included) that the switch would then bury.
#include <functional>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/ui/Image.h"
#include "ui/UIManager.h"

namespace velto {

class UITransition final : public Component {
 public:
  static constexpr float kOpenScale = 6.0f;
  static constexpr float kCoverSeconds = 0.3f;
  static constexpr float kLogoInSeconds = 0.2f;
  static constexpr float kLogoOutSeconds = 0.3f;
  static constexpr float kClosedWait = 0.5f;
  static constexpr float kOpenWait = 0.1f;

  Ref<ui::Image> background;
  Ref<ui::Image> logo;

  // Stage-load variant: rebuilds the next stage (loadstage) or the same one, then the menu.
  void StartTransition(bool loadstage, float delay);
  // Retry variant: rebuilds the same stage (retry) and goes straight back into play.
  void StartTransition(float delay, bool retry);
  // Plain variant: the background fades in, the state switches, it fades out again; no
  // stage is rebuilt and the scale is left alone. The caller shows the screen first.
  void StartTransition(UISTATE state);

 private:
  TimedRoutine _StartTransition(float delay, bool loadstage);
  TimedRoutine _StartTransition(bool retry, float delay);
  TimedRoutine _StartTransition(UISTATE state);
  TimedRoutine CoverAndRebuild(float delay, bool next);
  void Uncover(std::function<void()> opened);
  void FadeLogo(float alpha, float seconds);
  void SetWindowFilled(bool filled);
};

}  // namespace velto
