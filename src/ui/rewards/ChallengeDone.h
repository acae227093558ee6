#pragma once
// ChallengeDone: the popup that announces a completed daily challenge. Showing its parent
// (the screen manager's challengeDone) replays the popup's own animation, whose events
// call PlaySound as it pops in and AnimationDone once it has faded, which hides it again.
#include "platform/Component.h"

namespace velto {

class ChallengeDone final : public Component {
 public:
  void AnimationDone();
  void PlaySound();
};

}  // namespace velto
