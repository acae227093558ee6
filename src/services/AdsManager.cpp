#include "services/AdsManager.h"

#include "platform/Application.h"

namespace velto {

void AdsManager::SendFirebaseAnalytics(const std::string& name, const std::string& id, const std::string& content) {
  SendFirebaseAnalytics(name, EventParams{{id, content}});
}

void AdsManager::SendFirebaseAnalytics(const std::string& name) { SendFirebaseAnalytics(name, EventParams{}); }

void AdsManager::SendFirebaseAnalytics(const std::string& name, const EventParams& param) {
  EventParams params = param;  // the caller's list is never changed
  params.emplace_back("connection_status", ConnectionStatus());
  Application::Current().events().LogEvent(name, params);
}

void AdsManager::SendAdjustEvent(ADJUST_EVENT token) {
  Application::Current().events().TrackEvent(GetAdjustToken(token));
}

std::string AdsManager::GetAdjustToken(ADJUST_EVENT id) const {
  const int index = static_cast<int>(id);
  return index >= 0 && index < kAdjustEventCount ? adjustTokens[static_cast<std::size_t>(index)] : std::string();
}

std::string AdsManager::ConnectionStatus() const {
  return Application::Current().device().reachability == Reachability::NotReachable ? "offline" : "online";
}

}  // namespace velto
