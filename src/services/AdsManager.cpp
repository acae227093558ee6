/*
 * Shows rewarded videos through a mediation service and sends the game's analytics events. Start
 * registers this object as the service's listener and OnDestroy takes it off again.
 * ShowRewardedVideo stores a success and a failure callback; the listener methods later run one of
 * them and drop the other. The SendFirebaseAnalytics variants meet in one overload that adds the
 * connection state.
 */
#include "services/AdsManager.h"

#include "platform/Application.h"
#include "platform/Log.h"

namespace velto {

namespace {
// Indexed by the numeric value of RV_PLACE, so the order must follow that enum: value 1 gives
// "revive".
constexpr const char* kPlaceNames[AdsManager::kPlaceCount] = {"upgrade", "revive", "get_coin",
                                                              "multiply", "prestige", "get_skin"};
}

void AdsManager::Start() {
  InitSocialSdk();
  if (!mediation) {
    log::Warning("AdsManager: no ad-mediation service; rewarded videos are never ready");
    return;
  }
  mediation->Init(androidKey);
  mediation->SetRewardedVideoListener(this);
}

void AdsManager::OnDestroy() {
  // The service holds a pointer to this object, so it is cleared before the object goes away.
  if (mediation) mediation->SetRewardedVideoListener(nullptr);
  SceneSingleton<AdsManager>::OnDestroy();
}

void AdsManager::InitSocialSdk() {
  if (!socialSdk) return;
  if (socialSdk->IsInitialized()) {
    socialSdk->ActivateApp();
    return;
  }
  // The callback holds this reference and not `this`, so it can arrive after the manager is gone,
  // and it checks that the service still exists.
  Ref<SocialSdkService> sdk = socialSdk;
  sdk->Init(
      [sdk] {
        if (sdk && sdk->IsInitialized())
          sdk->ActivateApp();
        else
          log::Warning("Failed to Initialize the Facebook SDK");
      },
      [](bool isGameShown) { Application::Current().time().SetTimeScale(isGameShown ? 1.0f : 0.0f); });
}

void AdsManager::ShowRewardedVideo(std::function<void()> onSuccess, std::function<void()> onFailed, RV_PLACE id) {
  onSuccessRewarded = std::move(onSuccess);
  onFailedRewarded = std::move(onFailed);
  // Neither callback is called here, so a caller that needs an answer checks IsRewardedVideoReady
  // first.
  if (!IsRewardedVideoReady()) return;
  const std::string place = PlaceName(id);
  if (!place.empty()) SendFirebaseAnalytics("rv_show", "rv_place", place);
  mediation->ShowRewardedVideo(place);
}

bool AdsManager::IsRewardedVideoReady() const { return mediation && mediation->IsRewardedVideoAvailable(); }

bool AdsManager::IsRewardedVideoShowing() const {
  // The frame of closing still counts as showing: closed in frame 120, this turns false in 121.
  // Frame 0 stands for no video closed yet.
  return videoShowing_ || (videoClosedFrame_ != 0 && videoClosedFrame_ == Application::Current().time().frameCount());
}

void AdsManager::OnRewardedVideoAdOpened() { videoShowing_ = true; }

void AdsManager::OnRewardedVideoAdClosed() {
  videoShowing_ = false;
  videoClosedFrame_ = Application::Current().time().frameCount();
}

void AdsManager::OnRewardedVideoAdRewarded() {
  if (!onSuccessRewarded) return;
  // Dropped before the grant runs, so a late failure report cannot follow a success, and a pair
  // stored by the grant is not wiped.
  onFailedRewarded = nullptr;
  // Moved out first: the grant may request the next video, which stores a new pair.
  auto success = std::move(onSuccessRewarded);
  onSuccessRewarded = nullptr;
  success();
}

void AdsManager::OnRewardedVideoAdShowFailed(const AdError& error) {
  // Sent before the callback check, so failures are reported even when nobody waits for them.
  SendFirebaseAnalytics("rv_show_fail", "fail_error", std::to_string(error.code) + " : " + error.description);
  if (!onFailedRewarded) return;
  onSuccessRewarded = nullptr;
  auto failed = std::move(onFailedRewarded);
  onFailedRewarded = nullptr;
  failed();
}

void AdsManager::SendFirebaseAnalytics(const std::string& name, const std::string& id, const std::string& content) {
  SendFirebaseAnalytics(name, EventParams{{id, content}});
}

void AdsManager::SendFirebaseAnalytics(const std::string& name) { SendFirebaseAnalytics(name, EventParams{}); }

void AdsManager::SendFirebaseAnalytics(const std::string& name, const EventParams& param) {
  EventParams params = param;  // the caller's list is never changed
  params.emplace_back("connection_status", ConnectionStatus());
  LogAnalyticsEvent(name, params);
}

// Goes straight to the service call, so the event carries no connection_status.
void AdsManager::SendBareAnalytics(const std::string& name) { LogAnalyticsEvent(name, {}); }

// Every analytics event of the game reaches the service here.
void AdsManager::LogAnalyticsEvent(const std::string& name, const EventParams& params) {
  Application::Current().events().LogEvent(name, params);
}

void AdsManager::SendAdjustEvent(ADJUST_EVENT token) {
  Application::Current().events().TrackEvent(GetAdjustToken(token));
}

std::string AdsManager::GetAdjustToken(ADJUST_EVENT id) const {
  const int index = static_cast<int>(id);
  // A value outside the table gives an empty token instead of reading past the array.
  return index >= 0 && index < kAdjustEventCount ? adjustTokens[static_cast<std::size_t>(index)] : std::string();
}

std::string AdsManager::ConnectionStatus() const {
  return Application::Current().device().reachability == Reachability::NotReachable ? "offline" : "online";
}

std::string AdsManager::PlaceName(RV_PLACE id) {
  const int index = static_cast<int>(id);
  return index >= 0 && index < kPlaceCount ? kPlaceNames[index] : std::string();
}

}  // namespace velto
