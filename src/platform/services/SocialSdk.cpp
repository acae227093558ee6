/*
 * Init settles the state and stores the hide listener before completing, so the completion may
 * already call SetGameShown.
 */
#include "platform/services/SocialSdk.h"

namespace velto {

void LocalSocialSdk::Init(std::function<void()> onInitComplete, HideNotification onHideUnity) {
  initialized_ = !failInit;
  onHide_ = std::move(onHideUnity);
  if (onInitComplete) onInitComplete();
}

void LocalSocialSdk::SetGameShown(bool shown) {
  if (onHide_) onHide_(shown);
}

}  // namespace velto
