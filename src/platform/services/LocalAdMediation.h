#pragma once
// LocalAdMediation: a rewarded-video provider that behaves like a real mediation SDK
// without a network. Rules:
//  - After Init it loads a video: the load takes loadDelaySeconds of real time and fills
//    with probability fillRate (0 never fills, 1 always); an unfilled load retries after
//    the same delay. Each show consumes the video and starts the next load.
//  - A show instantiates the creative template above everything else; the video runs
//    videoSeconds of real time (the game's time scale does not pause it). Closing before
//    the end is a failure (ShowFailed with kErrorClosedEarly, then Closed); closing after
//    it pays (Rewarded, then Closed).
//  - Showing while nothing is loaded reports ShowFailed with kErrorNoFill on the next frame.
//  - Without a creative template the video still runs its time and closes itself at the
//    end, so a missing view never leaves the game stuck behind an invisible video.
#include <cstdint>
#include <random>
#include <string>

#include "platform/Ref.h"
#include "platform/Template.h"
#include "platform/services/AdCreative.h"
#include "platform/services/AdMediation.h"

namespace velto {

class GameObject;

struct LocalAdSettings {
  double fillRate = 1.0;
  double loadDelaySeconds = 2.0;
  double videoSeconds = 5.0;
  std::uint32_t seed = 1;
};

class LocalAdMediation final : public AdMediationService {
 public:
  LocalAdSettings settings;
  TemplatePtr creative;  // the view of a video; instantiated under this object per show

  void Init(const std::string& appKey) override;
  void SetRewardedVideoListener(RewardedVideoListener* listener) override { listener_ = listener; }
  bool IsRewardedVideoAvailable() const override { return loaded_; }
  void ShowRewardedVideo(const std::string& placement) override;

  void Update() override;

  bool initialized() const { return initialized_; }
  bool isShowing() const { return showing_; }
  bool videoEnded() const { return showing_ && remaining_ <= 0; }
  const std::string& appKey() const { return appKey_; }
  const std::string& placement() const { return placement_; }
  int showCount() const { return shows_; }
  // The player's close: pays if the video has ended, fails otherwise.
  void Close();

 private:
  void StartLoad();
  void FinishLoad();
  void SetLoaded(bool loaded);
  void TickVideo(double dt);
  void EndShow(bool rewarded);
  void OpenCreative();

  RewardedVideoListener* listener_ = nullptr;
  std::mt19937 random_;
  std::string appKey_;
  std::string placement_;
  bool initialized_ = false;
  bool loading_ = false;
  bool loaded_ = false;
  bool showing_ = false;
  bool failPending_ = false;
  int shows_ = 0;
  int lastCountdown_ = -1;
  double loadLeft_ = 0;
  double remaining_ = 0;
  Ref<GameObject> view_;
  Ref<AdCreative> viewCreative_;
};

}  // namespace velto
