/*
 * Polls the network reachability in a routine that starts afresh on each enable, and hides its own
 * object once the device is reachable.
 */
#include "ui/UINoConnection.h"

#include "core/GameManager.h"
#include "platform/Application.h"
#include "ui/UIManager.h"

namespace velto {

void UINoConnection::OnEnable() {
  // A loop left from an earlier showing is stopped first, so two never run side by side.
  CheckConnection.Stop();
  CheckConnection = StartRoutine(_CheckConnection());
}

bool UINoConnection::IsConnection() {
  return Application::Current().device().reachability != Reachability::NotReachable;
}

TimedRoutine UINoConnection::_CheckConnection() {
  while (!IsConnection()) co_await WaitForSeconds{kCheckSeconds};
  co_await WaitForPhysicsStep{};
  gameObject().SetActive(false);
}

void UINoConnection::ShowIfOffline() {
  auto* ui = UIManager::Instance();
  if (!IsConnection() && GameManager::Instance()->noConnectionBlock && ui->noConnection)
    ui->noConnection->SetActive(true);
}

}  // namespace velto
