/*
 * Loads the clips and plays them on three audio sources. Preload creates the sources, makes one
 * empty slot per clip and then fills the slots; the play calls cast the enum to an index, which
 * ClipAt turns into a clip. The same index picks the name in the resource path, so enums, name
 * tables and slots share one order.
 */
#include "services/AudioManager.h"

#include <array>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "services/Const.h"
#include "services/PreLoader.h"

namespace velto {

namespace {
// Entries stand in the order of SFX, whose value is the index: SFX::MERGE is 8, which gives
// "Merge" and the path "Audio/SFX/Merge".
constexpr std::array<const char*, Const::TOTAL_SFX> kSFXNames = {
    "Accept", "Buy",    "Coin",          "Decline", "Win",    "Lose",   "Ball_Collide", "Finish_Hole_01", "Merge",
    "Spike",  "Upgrade", "Finish_Cheer", "Random",  "GetSkin", "Splash", "Launchpad",   "Notification",
};
constexpr std::array<const char*, Const::TOTAL_BGM> kBGMNames = {"BGM", "WaterStream_Loop"};

template <std::size_t N>
std::string NameAt(const std::array<const char*, N>& names, int index) {
  return index >= 0 && index < static_cast<int>(N) ? names[static_cast<std::size_t>(index)] : "";
}
}  // namespace

std::string AudioManager::SFXName(SFX sfx) { return NameAt(kSFXNames, static_cast<int>(sfx)); }
std::string AudioManager::BGMName(BGM bgm) { return NameAt(kBGMNames, static_cast<int>(bgm)); }

AudioClipPtr AudioManager::ClipAt(const std::vector<AudioClipPtr>& clips, int index) {
  return index >= 0 && index < static_cast<int>(clips.size()) ? clips[static_cast<std::size_t>(index)] : nullptr;
}

TimedRoutine AudioManager::Preload() {
  audioSourceSFX = gameObject().AddComponent<AudioSource>();
  audioSourceBGM = gameObject().AddComponent<AudioSource>();
  audioSourceWater = gameObject().AddComponent<AudioSource>();
  audioSourceWater->SetVolume(kMusicVolume);
  // The slots exist before the first wait, so a load callback can write by index and a play call
  // in the meantime finds null.
  SFXClip.assign(Const::TOTAL_SFX, nullptr);
  BGMClip.assign(Const::TOTAL_BGM, nullptr);
  co_await WaitForPhysicsStep{};

  for (int i = 0; i < Const::TOTAL_SFX && !SFXName(static_cast<SFX>(i)).empty(); ++i)
    co_await PreLoader::LoadAudio(Const::SFX_PATH + SFXName(static_cast<SFX>(i)),
                                  [this, i](AudioClipPtr clip) { SFXClip[static_cast<std::size_t>(i)] = std::move(clip); });
  for (int i = 0; i < Const::TOTAL_BGM; ++i)
    co_await PreLoader::LoadAudio(Const::BGM_PATH + BGMName(static_cast<BGM>(i)),
                                  [this, i](AudioClipPtr clip) { BGMClip[static_cast<std::size_t>(i)] = std::move(clip); });
}

void AudioManager::PlaySFX(SFX sfx) {
  if (!audioSourceSFX) return;
  // Pitch is set on the shared source for every effect; otherwise the one after a merge would keep
  // the merge pitch.
  audioSourceSFX->SetPitch(sfx == SFX::MERGE ? pitch : 1.0f);
  audioSourceSFX->PlayOneShot(ClipAt(SFXClip, static_cast<int>(sfx)));
}

void AudioManager::PlayBGM(BGM bgm, bool isPlay) {
  if (!audioSourceBGM || BGMClip.empty()) return;
  audioSourceBGM->SetLoop(true);
  audioSourceBGM->SetClip(ClipAt(BGMClip, static_cast<int>(bgm)));
  // Play is called only while the source is idle, so a repeated request leaves it running; the
  // other overload calls Play each time.
  if (!isPlay)
    audioSourceBGM->Stop();
  else if (!audioSourceBGM->isPlaying())
    audioSourceBGM->Play();
}

void AudioManager::PlayBGM(bool isPlay) {
  if (!audioSourceWater || BGMClip.empty()) return;
  audioSourceWater->SetLoop(true);
  audioSourceWater->SetClip(ClipAt(BGMClip, static_cast<int>(BGM::BGM)));
  if (isPlay)
    audioSourceWater->Play();
  else
    audioSourceWater->Stop();
}

// The argument is the mute state and the event carries its opposite: MuteSound(true) sends on =
// false. The event goes out even when Preload has not yet made the sources.
void AudioManager::MuteSound(bool sound) {
  if (audioSourceSFX) audioSourceSFX->SetMute(sound);
  if (audioSourceBGM) audioSourceBGM->SetMute(sound);
  scene().dispatcher().Trigger(AudioSettingChanged{AudioSettingChanged::Setting::Sound, !sound});
}

void AudioManager::MuteBGM(bool sound) {
  if (audioSourceWater) audioSourceWater->SetMute(sound);
  scene().dispatcher().Trigger(AudioSettingChanged{AudioSettingChanged::Setting::Music, !sound});
}

}  // namespace velto
