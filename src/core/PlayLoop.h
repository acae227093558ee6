#pragma once
// PlayLoop: the run cycle while the game has no screens of its own. It boots the game
// manager, starts a run on the first press of the pointer, pays the run's coins into the
// balance when a run ends, and, after showing the outcome for a moment, builds the next
// stage after a win (the same one after a loss). A line of text on screen shows the
// level, the coins and the ball's letter.
#include <string>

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
  std::string ResultLine(bool won) const;

  // How long the outcome of a run stays on screen before the next stage is built.
  static constexpr float kResultSeconds = 1.5f;

  Ref<ScreenText> hud_;
  bool ready_ = false;
  bool loading_ = false;
  int seenStateChanges_ = 0;
  std::string result_;
};

}  // namespace velto
