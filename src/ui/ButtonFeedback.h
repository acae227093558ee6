#pragma once
// ButtonFeedback: what every button press gives the player and the analytics, in one place.
// A press plays its sound (SFX::ACCEPT; SFX::DECLINE for cancel and home; SFX::UPGRADE for
// upgrades) and asks for a 25 ms vibration, which the device gives only while vibration is
// on. The click record is "button_click" with "button_name", sent through the ads manager.
#include <functional>
#include <string>

#include "services/AudioManager.h"

namespace velto {

class ButtonFeedback {
 public:
  static constexpr int kVibrateMs = 25;

  // Sound and vibration of a press.
  static void Press(SFX sound);
  // The analytics record of a press.
  static void LogClick(const std::string& buttonName);
  // A button action: press feedback, then `action`, then the click record (none when
  // `buttonName` is empty). Screens whose record must come elsewhere use Press and LogClick.
  static std::function<void()> Wrap(SFX sound, std::string buttonName, std::function<void()> action);
};

}  // namespace velto
