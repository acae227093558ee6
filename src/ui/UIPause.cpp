/*
 * Keeps three switches in step with the settings screen and runs the countdown back into play.
 * CopySettings pulls the values from the settings screen; a tap goes through Sound, Music or
 * Vibrate to Mirror, which pushes the value back, while ShowSwitch moves the knob and fades the
 * background. Resume starts _UnPause and keeps its handle, which Home and EnableUI use to stop a
 * countdown under way. Init has to run first, since it connects the buttons and switches.
 */
#include "ui/UIPause.h"

#include "platform/Application.h"
#include "platform/Tween.h"
#include "platform/ui/UITweens.h"
#include "services/AudioManager.h"
#include "ui/ButtonFeedback.h"
#include "ui/UIManager.h"

namespace velto {

namespace {
void SetTimeScale(float scale) { Application::Current().time().SetTimeScale(scale); }

// Null while there is no settings screen or its switch is not set; callers then leave the value as
// it is.
ui::Toggle* SettingsSwitch(int index) {
  UISettings* settings = UIManager::Instance()->uiSettings.Get();
  return settings ? settings->toggleData[index].toggle.Get() : nullptr;
}
}  // namespace

void UIPause::Init() {
  if (!anim) anim = gameObject().GetComponent<Animator>();
  if (resume) resume->onClick.AddListener([this] { Resume(); });
  if (home) home->onClick.AddListener([this] { Home(); });
  // The order follows UISettings::Switch, so handlers[i] serves toggleData[i].
  const std::array<void (UIPause::*)(bool), UISettings::SWITCHES> handlers = {&UIPause::Sound, &UIPause::Music,
                                                                             &UIPause::Vibrate};
  for (int i = 0; i < UISettings::SWITCHES; ++i)
    if (auto* toggle = toggleData[i].toggle.Get())
      toggle->onValueChanged.AddListener([this, handler = handlers[i]](bool on) { (this->*handler)(on); });
  // The listeners are in place by now, so a switch that the copy changes also moves its knob.
  CopySettings();
}

void UIPause::CopySettings() {
  for (int i = 0; i < UISettings::SWITCHES; ++i) {
    ui::Toggle* own = toggleData[i].toggle.Get();
    if (const ui::Toggle* source = SettingsSwitch(i); own && source) own->SetIsOn(source->isOn());
  }
}

// The settings may have changed on the menu since the last pause, so the switches take
// them again before the panel shows.
void UIPause::EnableUI() {
  // A punch stopped midway leaves the label at an odd size, so the scale is put back to 1 here.
  if (countdown) {
    countdown->text.clear();
    DOKill(countdown->transform());
    countdown->transform().SetLocalScale(Vec3(1.0f));
  }
  StopRoutine(UnPause);
  CopySettings();
}

void UIPause::Resume() {
  ButtonFeedback::Press(SFX::ACCEPT);
  if (anim) anim->Play("Close");
  StopRoutine(UnPause);
  UnPause = StartRoutine(_UnPause());
}

// A countdown left running would put the game back in play over the menu.
void UIPause::Home() {
  ButtonFeedback::Press(SFX::DECLINE);
  StopRoutine(UnPause);
  SetTimeScale(1.0f);
  UIManager::Instance()->StartTransition(0.0f, false);
}

void UIPause::Mirror(int index, bool active) {
  // Only a change on the visible panel is passed on; a copy made while it is hidden would merely
  // send the value back where it came from.
  if (!gameObject().activeInHierarchy()) return;
  if (ui::Toggle* source = SettingsSwitch(index)) source->SetIsOn(active);
}

void UIPause::ShowSwitch(int index, bool active) {
  ToggleData& data = toggleData[index];
  if (data.handle) ui::DOAnchorPosX(*data.handle, active ? kKnobX : -kKnobX, kSwitchSeconds)->SetIgnoreTimeScale();
  if (data.backgroundOn) ui::DOFade(*data.backgroundOn, active ? 1.0f : 0.0f, kSwitchSeconds)->SetIgnoreTimeScale();
}

void UIPause::Sound(bool active) {
  Mirror(UISettings::SOUND, active);
  ShowSwitch(UISettings::SOUND, active);
}

void UIPause::Music(bool active) {
  Mirror(UISettings::MUSIC, active);
  ShowSwitch(UISettings::MUSIC, active);
}

void UIPause::Vibrate(bool active) {
  if (gameObject().activeInHierarchy()) {
    Mirror(UISettings::VIBRATE, active);
    AudioManager::Instance()->PlaySFX(SFX::ACCEPT);
  }
  ShowSwitch(UISettings::VIBRATE, active);
}

void UIPause::Count(const char* number) {
  if (!countdown) return;
  Transform& label = countdown->transform();
  DOKill(label);
  Ref<ui::Label> target = countdown;
  DOPunchScale(label, Vec3(kPunch), kPunchSeconds, 10, 1.0f)->SetIgnoreTimeScale().OnComplete([target] {
    if (target) target->transform().SetLocalScale(Vec3(1.0f));
  });
  countdown->text = number;
  AudioManager::Instance()->PlaySFX(SFX::ACCEPT);
}

TimedRoutine UIPause::_UnPause() {
  if (countdown) DOKill(countdown->transform());
  co_await WaitForSecondsRealtime{kFirstWait};
  for (const char* number : {"3", "2", "1"}) {
    Count(number);
    co_await WaitForSecondsRealtime{kStepSeconds};
  }
  // Reached 0.5 + 3 x 1 = 3.5 s of real time after Resume.
  SetTimeScale(1.0f);
  UIManager::Instance()->currState = UISTATE::INGAME;
  gameObject().SetActive(false);
}

}  // namespace velto
