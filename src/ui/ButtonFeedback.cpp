/*
 * Gives a press its sound and vibration and records the click, with Wrap joining both around an
 * action.
 */
#include "ui/ButtonFeedback.h"

#include "platform/Application.h"
#include "services/AdsManager.h"

namespace velto {

void ButtonFeedback::Press(SFX sound) {
  AudioManager::Instance()->PlaySFX(sound);
  Application::Current().device().Vibrate(kVibrateMs);
}

void ButtonFeedback::LogClick(const std::string& buttonName) {
  AdsManager::Instance()->SendFirebaseAnalytics("button_click", EventParams{{"button_name", buttonName}});
}

std::function<void()> ButtonFeedback::Wrap(SFX sound, std::string buttonName, std::function<void()> action) {
  // The callback owns its name and action, so it can outlive the caller's arguments.
  return [sound, name = std::move(buttonName), act = std::move(action)] {
    Press(sound);
    if (act) act();
    if (!name.empty()) LogClick(name);
  };
}

}  // namespace velto
