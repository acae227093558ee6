/*
 * Plays a rewarded video on timers that Update counts down. Init starts a load, a filled load
 * makes a show possible, and the show uses it up and starts the next load while the video runs. A
 * show finishes in EndShow, reached through Close or, when there is no view, straight from
 * TickVideo. The listener is called synchronously from these steps.
 */
#include "platform/services/LocalAdMediation.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"

namespace velto {

void LocalAdMediation::Init(const std::string& appKey) {
  appKey_ = appKey;
  // A repeated Init only replaces the key; going on would reseed the random sequence and restart
  // the load timer.
  if (initialized_) return;
  initialized_ = true;
  random_.seed(settings.seed);
  StartLoad();
}

void LocalAdMediation::StartLoad() {
  loading_ = true;
  loadLeft_ = settings.loadDelaySeconds;
}

void LocalAdMediation::FinishLoad() {
  // The distribution requires a probability from 0 to 1, hence the clamp.
  std::bernoulli_distribution fills(std::clamp(settings.fillRate, 0.0, 1.0));
  if (fills(random_)) {
    loading_ = false;
    SetLoaded(true);
  } else {
    loadLeft_ = settings.loadDelaySeconds;  // no fill this time: ask again later
  }
}

void LocalAdMediation::SetLoaded(bool loaded) {
  // The listener hears of changes only, not of repeated states.
  if (loaded_ == loaded) return;
  loaded_ = loaded;
  if (listener_) listener_->OnRewardedVideoAvailabilityChanged(loaded);
}

void LocalAdMediation::ShowRewardedVideo(const std::string& placement) {
  if (showing_) {
    log::Warning("Rewarded video: a video is already on screen; the request is ignored");
    return;
  }
  if (!loaded_) {
    failPending_ = true;  // reported between frames, never inside the call
    return;
  }
  placement_ = placement;
  showing_ = true;
  ++shows_;
  remaining_ = settings.videoSeconds;
  lastCountdown_ = -1;
  SetLoaded(false);
  StartLoad();
  OpenCreative();
  if (listener_) {
    listener_->OnRewardedVideoAdOpened();
    listener_->OnRewardedVideoAdStarted();
  }
}

void LocalAdMediation::OpenCreative() {
  if (!creative) {
    log::Warning("Rewarded video: no video view; the video plays unseen and closes itself");
    return;
  }
  GameObject& view = scene().Instantiate(*creative, &transform());
  view_ = &view;
  viewCreative_ = view.GetComponentInChildren<AdCreative>(true);
  if (viewCreative_) viewCreative_->onClose = [this] { Close(); };
}

void LocalAdMediation::Update() {
  const double dt = scene().time().unscaledDeltaTime();
  if (failPending_) {
    failPending_ = false;
    if (listener_) listener_->OnRewardedVideoAdShowFailed({kErrorNoFill, "no rewarded video is loaded"});
  }
  if (loading_ && (loadLeft_ -= dt) <= 0) FinishLoad();
  if (showing_) TickVideo(dt);
}

void LocalAdMediation::TickVideo(double dt) {
  const bool wasRunning = remaining_ > 0;
  remaining_ -= dt;
  // Rounded up, so 4.2 seconds left shows 5, and 0 appears only once the time is up.
  const int shown = std::max(0, static_cast<int>(std::ceil(remaining_)));
  if (viewCreative_ && shown != lastCountdown_) viewCreative_->ShowCountdown(shown);
  lastCountdown_ = shown;
  // Passes only on the frame that takes the time from above zero to zero or below, so the end is
  // reported once.
  if (!wasRunning || remaining_ > 0) return;
  if (listener_) listener_->OnRewardedVideoAdEnded();
  if (viewCreative_)
    viewCreative_->ShowCloseButton();
  else
    EndShow(true);
}

void LocalAdMediation::Close() {
  if (showing_) EndShow(remaining_ <= 0);
}

void LocalAdMediation::EndShow(bool rewarded) {
  // The show's state is cleared before the listener is told, so its callbacks already see
  // isShowing() as false.
  showing_ = false;
  if (view_) scene().Destroy(*view_);
  view_ = nullptr;
  viewCreative_ = nullptr;
  if (!listener_) return;
  if (rewarded)
    listener_->OnRewardedVideoAdRewarded();
  else
    listener_->OnRewardedVideoAdShowFailed({kErrorClosedEarly, "the video was closed before its end"});
  // Checked again because the callback before it may have removed the listener.
  if (listener_) listener_->OnRewardedVideoAdClosed();
}

}  // namespace velto
