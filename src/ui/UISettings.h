#pragma once
// UISettings: the settings overlay above the main menu, with the sound, music and
// vibration switches, a close button and the jump to level 51. Init (at boot) is also
// where the stored switches are applied to the audio players and the device.
// Rules:
//  - The switches start on in the template, like the unmuted players and the enabled
//    device vibration, so Init only has to turn off what the profile stores as off.
//  - A switch gives the click feedback only while the screen is up: the start-up apply and
//    a change mirrored from the pause panel stay silent.
//  - The switches hold no state of their own; the stored profile is the truth.
#include <array>
#include <string>

#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"

namespace velto {

class UISettings final : public Component {
 public:
  enum Switch { SOUND, MUSIC, VIBRATE, SWITCHES };
  static constexpr float kKnobX = 30.5f;
  static constexpr float kSwitchSeconds = 0.3f;
  static constexpr float kCloseDelay = 0.5f;
  static constexpr int kJumpLevel = 51;

  struct ToggleData {
    std::string name;
    Ref<ui::RectTransform> handle;
    Ref<ui::Image> backgroundOn;
    Ref<ui::Toggle> toggle;
    Ref<GameObject> onText;
    Ref<GameObject> offText;
    Ref<ui::Label> lblText;
  };

  Ref<Animator> anim;
  Ref<ui::Button> accept;
  Ref<ui::Button> jumpto51;
  std::array<Color, 2> textColor{};  // off, on
  std::array<ToggleData, SWITCHES> toggleData;

  void Init();
  void EnableUI() {}
  void Sound(bool active);
  void Music(bool active);
  void Vibrate(bool active);
  void Accept();
  void JumpLevel();
  void DisableUI();

 private:
  void ShowSwitch(int index, bool active);
  void ClickFeedback() const;
};

}  // namespace velto
