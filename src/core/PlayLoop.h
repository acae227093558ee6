#pragma once
// PlayLoop: the run cycle while the game has no screens of its own. It boots the game
// manager, starts a run on the first press of the pointer, pays the run's coins into the
// balance when a run ends, and builds the next stage after a win (the same one after a
// loss). A line of text on screen shows the level, the coins and the ball's letter.
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Render.h"

namespace velto {

class PlayLoop final : public Component {
 public:
  void Start() override;
  void Update() override;

  bool ready() const { return ready_ && !loading_; }

 private:
  TimedRoutine Boot();
  TimedRoutine NextStage(bool won);
  bool RunEnded();
  void StartRunOnPress();
  void RefreshHud();

  Ref<ScreenText> hud_;
  bool ready_ = false;
  bool loading_ = false;
  int seenStateChanges_ = 0;
};

}  // namespace velto
