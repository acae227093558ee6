#pragma once
// UIPause: the pause panel of a host screen (the in-play HUD). Its sound, music and
// vibration switches mirror the settings screen's; Home goes back to the menu through a
// stage reload; Resume counts 3, 2, 1 in real time and then lets play go on.
// Rules:
//  - The host calls Init once and EnableUI each time it shows the panel; the host pauses
//    the game (time scale 0), the countdown sets it back to 1 when it ends.
//  - A switch tapped here sets the settings screen's switch, which applies and stores the
//    setting; the panel's own switches only show it.
//  - Every wait and tween of the panel runs in real time: the game is paused under it.
#include <array>
#include <string>

#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "ui/UISettings.h"

namespace velto {

class UIPause final : public Component {
 public:
  static constexpr float kKnobX = 22.5f;
  static constexpr float kSwitchSeconds = 0.3f;
  static constexpr float kFirstWait = 0.5f;
  static constexpr float kStepSeconds = 1.0f;
  static constexpr float kPunch = 0.4f;
  static constexpr float kPunchSeconds = 0.2f;

  struct ToggleData {
    std::string name;
    Ref<ui::RectTransform> handle;
    Ref<ui::Image> backgroundOn;
    Ref<ui::Toggle> toggle;
  };

  Ref<Animator> anim;
  Ref<ui::Button> resume;
  Ref<ui::Button> home;
  std::array<ToggleData, UISettings::SWITCHES> toggleData;
  Ref<ui::Label> countdown;
  RoutineHandle UnPause;

  void Init();
  void EnableUI();
  void Resume();
  void Home();
  void Sound(bool active);
  void Music(bool active);
  void Vibrate(bool active);
  TimedRoutine _UnPause();

 private:
  void CopySettings();
  void Mirror(int index, bool active);
  void ShowSwitch(int index, bool active);
  void Count(const char* number);
};

}  // namespace velto
