#pragma once
// The ad-mediation service: rewarded videos with a ready check, a show call and the
// notifications a mediation SDK sends back. The game talks to it only through this
// interface; LocalAdMediation is the implementation that needs no account and no network.
// Rules:
//  - Every notification arrives on the main thread, between frames, never inside Show.
//  - A video that plays to its end sends Rewarded before Closed; one that cannot be shown,
//    or is closed before its end, sends ShowFailed (and Closed if it was on screen).
//  - After each show the service loads the next video; availability changes are reported.
#include <string>

#include "platform/Component.h"

namespace velto {

struct AdError {
  int code = 0;
  std::string description;
};

class RewardedVideoListener {
 public:
  virtual ~RewardedVideoListener() = default;
  virtual void OnRewardedVideoAdOpened() {}
  virtual void OnRewardedVideoAdClicked() {}
  virtual void OnRewardedVideoAdClosed() {}
  virtual void OnRewardedVideoAvailabilityChanged(bool /*available*/) {}
  virtual void OnRewardedVideoAdStarted() {}
  virtual void OnRewardedVideoAdEnded() {}
  virtual void OnRewardedVideoAdRewarded() {}
  virtual void OnRewardedVideoAdShowFailed(const AdError& /*error*/) {}
};

// A component so that the scene owns it and a Ref to it reads empty once it is gone.
class AdMediationService : public Component {
 public:
  static constexpr int kErrorNoFill = 509;       // asked to show while nothing is loaded
  static constexpr int kErrorClosedEarly = 1022;  // the player left before the end

  virtual void Init(const std::string& appKey) = 0;
  // The listener must outlive the service or be replaced (nullptr detaches it).
  virtual void SetRewardedVideoListener(RewardedVideoListener* listener) = 0;
  virtual bool IsRewardedVideoAvailable() const = 0;
  virtual void ShowRewardedVideo(const std::string& placement) = 0;
};

}  // namespace velto
