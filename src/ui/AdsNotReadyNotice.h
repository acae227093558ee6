#pragma once
// AdsNotReadyNotice: the notice a screen shows for 3 s of scaled time when the player asks
// for a rewarded video and none is ready. A second request within the 3 s starts the 3 s
// again. The routine runs on the owning screen, so hiding the screen ends it.
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

namespace velto {

class Component;

class AdsNotReadyNotice {
 public:
  static constexpr float kSeconds = 3.0f;

  Ref<GameObject> adsNotReady;
  Ref<GameObject> checkConnection;
  RoutineHandle CheckConnection;  // the running notice routine, if any

  // Stops a running notice and shows it again for the full time.
  void Restart(Component& owner);
  void Hide();
  bool isShowing() const { return CheckConnection.IsRunning(); }

  // The notice itself: show both objects, wait, hide both.
  TimedRoutine _CheckConnection();

 private:
  void SetShown(bool shown);
};

}  // namespace velto
