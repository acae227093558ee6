#pragma once
// AdsManager: the gateway to analytics and attribution (and, later, rewarded videos).
// Every event sent through it ends with ("connection_status", "online"/"offline").
#include <array>
#include <string>

#include "platform/Ref.h"
#include "platform/services/EventLog.h"
#include "services/FirebaseInit.h"
#include "services/SceneSingleton.h"

namespace velto {

enum class ADJUST_EVENT : int {
  APP_LAUNCH, COMPLETE_TUTORIAL, COMPLETE_LEVEL, MULTIPLY_REWARD, MULTIPLY_CLICK, UPGRADE, LEVEL_START,
  LEVEL_FAIL, REVIVE,
};
enum class RV_PLACE : int { UPGRADE, REVIVE, GET_COIN, MULTIPLY, PRESTIGE, GET_SKIN };

class AdsManager final : public SceneSingleton<AdsManager> {
 public:
  static constexpr int kAdjustEventCount = 9;

  Ref<FirebaseInit> firebaseInit;
  // Attribution tokens per ADJUST_EVENT, from the deployment's configuration.
  std::array<std::string, kAdjustEventCount> adjustTokens;

  void SendFirebaseAnalytics(const std::string& name, const std::string& id, const std::string& content);
  void SendFirebaseAnalytics(const std::string& name);
  void SendFirebaseAnalytics(const std::string& name, const EventParams& param);
  void SendAdjustEvent(ADJUST_EVENT token);
  std::string GetAdjustToken(ADJUST_EVENT id) const;
  std::string ConnectionStatus() const;
};

}  // namespace velto
