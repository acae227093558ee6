#pragma once
// AudioSource: a sound player on a scene object.
// Rules:
//  - Play starts the source's clip from the beginning (restarting it if it plays);
//    PlayOneShot plays a clip on a voice of its own that overlaps everything else.
//  - Volume and mute act at once on every voice of the source; a muted source keeps
//    running silently, so unmuting makes it audible where it is.
//  - Loop takes effect at the next Play.
//  - Pitch acts at once on the clip started by Play; a one-shot keeps the pitch it was
//    started with, so a rising effect is not bent by the next one.
//  - Stop, disabling the component and leaving the active hierarchy silence every voice.
//  - Nothing plays on its own when the source is created. A missing clip plays nothing.
#include <vector>

#include "platform/AudioClip.h"
#include "platform/AudioDevice.h"
#include "platform/Component.h"

namespace velto {

class AudioSource final : public Component {
 public:
  const AudioClipPtr& clip() const { return clip_; }
  // A different clip stops the one playing; the same clip leaves it running.
  void SetClip(AudioClipPtr clip);
  bool loop() const { return loop_; }
  void SetLoop(bool loop);
  float pitch() const { return pitch_; }
  void SetPitch(float pitch);
  float volume() const { return volume_; }
  void SetVolume(float volume);
  bool mute() const { return mute_; }
  void SetMute(bool mute);

  void Play();
  void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);
  void Stop();
  // The clip started by Play, or any one-shot, is still sounding.
  bool isPlaying() const;

  void OnDisable() override { Stop(); }

 private:
  float Gain() const { return mute_ ? 0.0f : volume_; }
  void ApplyGain();

  struct OneShot {
    VoiceId voice;
    float volumeScale;
  };

  AudioClipPtr clip_;
  bool loop_ = false;
  float pitch_ = 1.0f;
  float volume_ = 1.0f;
  bool mute_ = false;
  VoiceId main_;
  std::vector<OneShot> oneShots_;
};

}  // namespace velto
