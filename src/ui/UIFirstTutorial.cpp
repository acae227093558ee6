/*
 * Steps a new player through two pages and then starts play, with tutorialID choosing what a press
 * does.
 */
#include "ui/UIFirstTutorial.h"

#include "core/GameManager.h"
#include "platform/Tween.h"
#include "platform/ui/UITweens.h"
#include "ui/ButtonFeedback.h"
#include "ui/LevelStartEvent.h"
#include "ui/UIManager.h"

namespace velto {

namespace {
void SlideTo(const Ref<ui::RectTransform>& page, Vec2 to, float seconds) {
  if (page) ui::DOAnchorPos(*page, to, seconds)->SetEase(Ease::Linear);
}
}  // namespace

void UIFirstTutorial::Start() {
  // Both buttons call the same Next, so the page state decides the step, not the button pressed.
  for (auto& button : next)
    if (button) button->onClick.AddListener([this] { Next(); });
}

void UIFirstTutorial::Next() {
  ButtonFeedback::Press(SFX::ACCEPT);
  if (tutorialID == 0) {
    SlideTo(tutorRect1, {-kPageWidth, 0.0f}, kSlideSeconds);
    SlideTo(tutorRect2, {0.0f, 0.0f}, kSlideSeconds);
    // Set at once, not when the slide ends, so a press during the slide already finishes the
    // tutorial.
    tutorialID = 1;
  } else if (tutorialID == 1) {
    if (tutorial) tutorial->SetActive(false);
    GameManager::Instance()->profile().EndFirstTutorial();
    UIManager::Instance()->SetActiveTutorial(true);
    SendLevelStartEvent();
  }
}

}  // namespace velto
