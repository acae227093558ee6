#pragma once
// AdCreative: the full-screen view a local rewarded video plays in. The content builds
// it as a template (art, animation, a countdown label and a close button); the local ad
// provider instantiates it, drives the countdown and learns about the close button
// through RequestClose.
#include <functional>

#include "platform/Component.h"

namespace velto {

class AdCreative : public Component {
 public:
  // Called once per whole second left while the video plays, then with 0 at the end.
  virtual void ShowCountdown(int secondsLeft) = 0;
  // The video has played to its end: from now on closing pays out.
  virtual void ShowCloseButton() = 0;

  // The view's close control calls this; the provider sets it when the video starts.
  void RequestClose() {
    if (onClose) onClose();
  }
  std::function<void()> onClose;
};

}  // namespace velto
