/*
 * Applies each switch as soon as it changes: the toggle calls Sound, Music or Vibrate, which
 * redraws it through ShowSwitch and passes the value to the audio manager or, for vibration, to
 * the profile and the device. Init connects these handlers and then puts the stored values through
 * the same toggles, so start-up and taps share one path.
 */
#include "ui/UISettings.h"

#include "core/GameManager.h"
#include "platform/Application.h"
#include "platform/ui/UITweens.h"
#include "services/AudioManager.h"
#include "ui/ButtonFeedback.h"
#include "ui/UIManager.h"

namespace velto {

void UISettings::Init() {
  if (!anim) anim = gameObject().GetComponent<Animator>();
  if (accept) accept->onClick.AddListener([this] { Accept(); });
  // The order follows the Switch enum, as does the stored array below, so one index fits all
  // three.
  const std::array<void (UISettings::*)(bool), SWITCHES> handlers = {&UISettings::Sound, &UISettings::Music,
                                                                    &UISettings::Vibrate};
  for (int i = 0; i < SWITCHES; ++i)
    if (auto* toggle = toggleData[i].toggle.Get())
      toggle->onValueChanged.AddListener([this, handler = handlers[i]](bool on) { (this->*handler)(on); });
  auto* gm = GameManager::Instance();
  const std::array<bool, SWITCHES> stored = {gm->Sound(), gm->BGM(), gm->Vibrate()};
  // This loop has to come after the listeners are connected; otherwise a stored off would move the
  // toggle without muting anything.
  for (int i = 0; i < SWITCHES; ++i)
    if (auto* toggle = toggleData[i].toggle.Get()) toggle->SetIsOn(stored[i]);
  if (jumpto51) jumpto51->onClick.AddListener([this] { JumpLevel(); });
}

void UISettings::ClickFeedback() const {
  if (gameObject().activeInHierarchy()) ButtonFeedback::Press(SFX::ACCEPT);
}

void UISettings::ShowSwitch(int index, bool active) {
  ToggleData& data = toggleData[index];
  // The knob travels between x = -30.5 for off and 30.5 for on.
  if (data.handle) ui::DOAnchorPosX(*data.handle, active ? kKnobX : -kKnobX, kSwitchSeconds);
  if (data.backgroundOn) ui::DOFade(*data.backgroundOn, active ? 1.0f : 0.0f, kSwitchSeconds);
  if (data.lblText) data.lblText->color = textColor[active ? 1 : 0];
  if (data.onText) data.onText->SetActive(active);
  if (data.offText) data.offText->SetActive(!active);
}

void UISettings::Sound(bool active) {
  ClickFeedback();
  ShowSwitch(SOUND, active);
  // The manager takes a mute flag, the reverse of the switch: on passes false.
  AudioManager::Instance()->MuteSound(!active);
}

void UISettings::Music(bool active) {
  ClickFeedback();
  ShowSwitch(MUSIC, active);
  AudioManager::Instance()->MuteBGM(!active);
}

// The click feedback comes first, so switching vibration off still gives one last buzz.
void UISettings::Vibrate(bool active) {
  ClickFeedback();
  ShowSwitch(VIBRATE, active);
  GameManager::Instance()->profile().SetVibrate(active);
  Application::Current().device().vibrationEnabled = active;
}

void UISettings::Accept() {
  ButtonFeedback::Press(SFX::ACCEPT);
  ButtonFeedback::LogClick("close_setting");
  if (anim) anim->Play("Close");
  // The menu state is asked for with a delay of 0.5 s, which leaves the Close animation time to
  // play.
  UIManager::Instance()->UIState(UISTATE::MENU, kCloseDelay);
}

void UISettings::JumpLevel() {
  ButtonFeedback::Press(SFX::ACCEPT);
  GameManager::Instance()->profile().JumpToLevel(kJumpLevel);
  UIManager::Instance()->StartTransition(0.0f, true);
}

void UISettings::DisableUI() { gameObject().SetActive(false); }

}  // namespace velto
