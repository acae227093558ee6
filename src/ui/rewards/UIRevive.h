#pragma once
// UIRevive: the revive offer after a lost run. A bar empties in 3 s of scaled time while
// a label counts 3, 2, 1, 0; a rewarded video within that time continues the run from the
// nearest revive point. Declining, the bar running out or a failed video opens the lose
// screen.
// Rule: the offer is decided once per showing: after it has led to the lose screen or to
// the revive, later presses, a late bar completion or a stale video notification do nothing.
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "ui/AdsNotReadyNotice.h"

namespace velto {

namespace ui {
class Button;
class Image;
class Label;
}  // namespace ui


class UIRevive final : public Component {
 public:
  static constexpr int kCountdownSeconds = 3;

  Ref<ui::Image> fill;
  Ref<ui::Label> countdown;
  Ref<ui::Button> revive;
  Ref<ui::Button> cont;
  int countdownTime = kCountdownSeconds;
  RoutineHandle CountdownText;
  AdsNotReadyNotice notice;  // adsNotReady, checkConnection and the CheckConnection handle

  void Start() override;
  void EnableUI();
  TimedRoutine _CountdownText();
  void Revive();
  void Continue();
  TimedRoutine _CheckConnection();

 private:
  void RewardRevive();
  void StopBar();

  bool decided_ = false;
};

}  // namespace velto
