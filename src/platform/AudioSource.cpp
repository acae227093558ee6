/*
 * Turns a component's playback settings into voices on the application's one AudioDevice. Play
 * keeps its voice in main_, PlayOneShot adds overlapping ones to oneShots_, and volume or mute
 * changes reach both through ApplyGain. A voice that ends by itself leaves its handle behind,
 * which the device then ignores.
 */
#include "platform/AudioSource.h"

#include <algorithm>

#include "platform/Application.h"

namespace velto {

namespace {
AudioDevice& Output() { return Application::Current().audio(); }
}  // namespace

void AudioSource::SetClip(AudioClipPtr clip) {
  if (clip == clip_) return;
  Output().Stop(main_);
  main_ = {};
  clip_ = std::move(clip);
}

void AudioSource::SetLoop(bool loop) { loop_ = loop; }

void AudioSource::SetPitch(float pitch) {
  pitch_ = pitch;
  Output().SetPitch(main_, pitch_);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  ApplyGain();
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  ApplyGain();
}

void AudioSource::ApplyGain() {
  AudioDevice& device = Output();
  device.SetGain(main_, Gain());
  // Volume 0.5 with a shot scale of 0.5 gives 0.25.
  for (const auto& shot : oneShots_) device.SetGain(shot.voice, Gain() * shot.volumeScale);
}

void AudioSource::Play() {
  AudioDevice& device = Output();
  // Stopping first frees the slot, so a restart succeeds even with all 48 voices busy.
  device.Stop(main_);
  main_ = clip_ ? device.Start(clip_, {.loop = loop_, .pitch = pitch_, .gain = Gain()}) : VoiceId{};
}

void AudioSource::PlayOneShot(const AudioClipPtr& clip, float volumeScale) {
  if (!clip) return;
  AudioDevice& device = Output();
  // Ended shots are dropped here, or the list would grow with every shot until Stop.
  std::erase_if(oneShots_, [&](const OneShot& shot) { return !device.IsPlaying(shot.voice); });
  const float scale = std::clamp(volumeScale, 0.0f, 1.0f);
  if (VoiceId voice = device.Start(clip, {.loop = false, .pitch = pitch_, .gain = Gain() * scale}))
    oneShots_.push_back({voice, scale});
}

void AudioSource::Stop() {
  // OnDisable can lead here with no application left, and so no device to reach.
  if (!Application::Exists()) return;
  AudioDevice& device = Output();
  device.Stop(main_);
  main_ = {};
  for (const auto& shot : oneShots_) device.Stop(shot.voice);
  oneShots_.clear();
}

bool AudioSource::isPlaying() const {
  const AudioDevice& device = Output();
  return device.IsPlaying(main_) ||
         std::any_of(oneShots_.begin(), oneShots_.end(), [&](const OneShot& s) { return device.IsPlaying(s.voice); });
}

}  // namespace velto
