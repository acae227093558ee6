#pragma once
// FirebaseInit: connects the game to the remote-configuration and push-messaging
// services. It registers the defaults of the remote keys, fetches once the services are
// available and copies the values into its own fields and the scene's tuning record
// (services/Tuning), where the game reads them. Rules:
//  - Until the first successful fetch of a run every field keeps its initial value; the
//    scene setup gives the remote defaults as initial values (ApplyRegisteredDefaults).
//  - A fetched value of the wrong type or outside the key's range is logged and the key's
//    default is used instead, so no remote document can put the game out of order.
//  - Completions run on the main thread (the services deliver them in their Update), so
//    the text fields are never written while the game reads them.
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Ref.h"
#include "platform/services/PushMessaging.h"
#include "platform/services/RemoteConfig.h"

namespace velto {

class FirebaseInit final : public Component {
 public:
  // The follow camera's framings.
  static constexpr int kCameraTypes = 3;

  bool reviveEnable = false;
  bool rating_popup = false;
  std::string abGroup;
  bool doneInit = false;
  DependencyStatus dependencyStatus = DependencyStatus::UnavailableOther;

  Ref<RemoteConfigService> remoteConfig;
  Ref<PushMessagingService> pushMessaging;

  // Every remote key with its default, as registered with the service.
  static nlohmann::json Defaults();
  // Gives this component's fields and the tuning record the remote defaults.
  void ApplyRegisteredDefaults();

  void Start() override;
  // Asks for another fetch; the values are applied when it succeeds.
  void FetchFireBase();

 private:
  TimedRoutine Init();
  void OnDependencyChecked(DependencyStatus status);
  void SetUpRemoteConfig();
  void OnFetched(TaskOutcome outcome);
  void ApplyValues();
  void OnTokenReceived(const std::string& token);
  void OnMessageReceived(const PushMessage& message);
};

}  // namespace velto
