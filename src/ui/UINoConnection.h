#pragma once
// UINoConnection: the blocker over the result screens while the device is offline. The
// win and lose screens show it (when the remote switch allows); only its own check loop
// hides it: once a second it looks at the network, and one physics step after the first
// look that finds it reachable it switches its object off. It covers the whole screen and
// swallows every touch.
#include "platform/Component.h"
#include "platform/Routine.h"

namespace velto {

class UINoConnection final : public Component {
 public:
  static constexpr float kCheckSeconds = 1.0f;

  RoutineHandle CheckConnection;

  void OnEnable() override;
  TimedRoutine _CheckConnection();
  static bool IsConnection();
  // What the result screens call when they come up.
  static void ShowIfOffline();
};

}  // namespace velto
