#pragma once
// UIFirstTutorial: the two-page tutorial of a new player's first start. The button of the
// first page slides the second page in; the button of the second finishes the tutorial for
// good and hands the player into play (through the control tutorial on the first plays).
// The pages sit in a masked card 700 reference pixels wide: a page at x -700 is out of it.
#include <array>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace velto {

class UIFirstTutorial final : public Component {
 public:
  static constexpr float kSlideSeconds = 0.5f;
  static constexpr float kPageWidth = 700.0f;

  Ref<GameObject> tutorial;
  Ref<ui::RectTransform> tutorRect1;
  Ref<ui::RectTransform> tutorRect2;
  std::array<Ref<ui::Button>, 2> next;
  int tutorialID = 0;

  void Start() override;
  void Next();
};

}  // namespace velto
