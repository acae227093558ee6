/*
 * Shows two objects for a fixed time through a routine that can be restarted or cut short.
 */
#include "ui/AdsNotReadyNotice.h"

#include "platform/Component.h"

namespace velto {

void AdsNotReadyNotice::Restart(Component& owner) {
  CheckConnection.Stop();
  CheckConnection = owner.StartRoutine(_CheckConnection());
}

void AdsNotReadyNotice::Hide() {
  // A stopped routine does not reach its own hiding step, so Hide does that itself.
  CheckConnection.Stop();
  SetShown(false);
}

void AdsNotReadyNotice::SetShown(bool shown) {
  if (checkConnection) checkConnection->SetActive(shown);
  if (adsNotReady) adsNotReady->SetActive(shown);
}

TimedRoutine AdsNotReadyNotice::_CheckConnection() {
  SetShown(true);
  co_await WaitForSeconds{kSeconds};
  SetShown(false);
}

}  // namespace velto
