#pragma once
// UIPrompt: a message that holds the game still until the player answers it.
// Rules: on its first active frame (once per instance) it connects its button and sets the
// global time scale to 0, so physics, scaled waits and scaled tweens stop; Next() sets the
// time scale back to 1 and hides the prompt. Showing the same instance again does not
// freeze time again.
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/ui/Button.h"

namespace velto {

class UIPrompt final : public Component {
 public:
  Ref<ui::Button> next;

  void Start() override;
  void Next();
};

}  // namespace velto
