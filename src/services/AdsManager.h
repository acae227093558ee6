#pragma once
// AdsManager: the game's gateway to rewarded videos, analytics, attribution and the
// social SDK. Rules:
//  - A rewarded-video request stores its pair of actions, replacing any earlier pair, and
//    shows the video only when one is ready. The rewarded notification runs the success
//    action; the show-failed notification runs the failure action; each clears the pair
//    first, so an action runs at most once. A video closed with neither leaves the pair.
//  - Every event sent through SendFirebaseAnalytics ends with ("connection_status",
//    "online"/"offline"), read at the moment of sending.
//  - The outside services are wired by the scene setup after the component is made, so
//    it initialises them when it starts. A missing service is logged once and skipped.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Ref.h"
#include "platform/services/AdMediation.h"
#include "platform/services/EventLog.h"
#include "platform/services/InAppReview.h"
#include "platform/services/SocialSdk.h"
#include "services/FirebaseInit.h"
#include "services/SceneSingleton.h"

namespace velto {

enum class ADJUST_EVENT : int {
  APP_LAUNCH, COMPLETE_TUTORIAL, COMPLETE_LEVEL, MULTIPLY_REWARD, MULTIPLY_CLICK, UPGRADE, LEVEL_START,
  LEVEL_FAIL, REVIVE,
};
enum class RV_PLACE : int { UPGRADE, REVIVE, GET_COIN, MULTIPLY, PRESTIGE, GET_SKIN };

class AdsManager final : public SceneSingleton<AdsManager>, public RewardedVideoListener {
 public:
  static constexpr int kAdjustEventCount = 9;
  static constexpr int kPlaceCount = 6;

  Ref<FirebaseInit> firebaseInit;
  std::function<void()> onSuccessRewarded;
  std::function<void()> onFailedRewarded;
  std::string androidKey;  // the mediation app key, from the deployment's settings
  // Attribution tokens per ADJUST_EVENT, from the deployment's settings.
  std::array<std::string, kAdjustEventCount> adjustTokens;
  Ref<AdMediationService> mediation;
  Ref<SocialSdkService> socialSdk;
  Ref<InAppReviewService> inAppReview;  // the store's review flow

  void Start() override;
  void OnDestroy() override;

  void ShowRewardedVideo(std::function<void()> onSuccess, std::function<void()> onFailed, RV_PLACE id);
  bool IsRewardedVideoReady() const;
  // True while a video covers the game, and for the rest of the frame it closed in: the
  // key or tap that closed it belongs to the video, not to the screen beneath.
  bool IsRewardedVideoShowing() const;

  void SendFirebaseAnalytics(const std::string& name, const std::string& id, const std::string& content);
  void SendFirebaseAnalytics(const std::string& name);
  void SendFirebaseAnalytics(const std::string& name, const EventParams& param);
  // Logs `name` with no parameters, not even the connection state: the first-open event
  // is counted as the analytics service receives it bare.
  void SendBareAnalytics(const std::string& name);
  void SendAdjustEvent(ADJUST_EVENT token);
  std::string GetAdjustToken(ADJUST_EVENT id) const;
  std::string ConnectionStatus() const;
  // The "rv_place" text of a placement; empty outside the table.
  static std::string PlaceName(RV_PLACE id);

  // Mediation notifications.
  void OnRewardedVideoAdRewarded() override;
  void OnRewardedVideoAdShowFailed(const AdError& error) override;
  void OnRewardedVideoAdOpened() override;
  void OnRewardedVideoAdClosed() override;

 private:
  void InitSocialSdk();
  static void LogAnalyticsEvent(const std::string& name, const EventParams& params);

  bool videoShowing_ = false;
  std::uint64_t videoClosedFrame_ = 0;
};

}  // namespace velto
