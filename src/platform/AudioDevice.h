#pragma once
// AudioDevice: the application's one audio output and its voices (OpenAL Soft inside).
// Rules:
//  - Output: a capture mixes on OpenAL's loopback device, one frame's worth of real (or
//    simulated) time per Advance, so it needs no sound card and is deterministic. A
//    windowed run opens the system's default device; when there is none it says so in
//    one log line and holds every voice, so the game plays on with every player
//    behaving as it would. A window-less run plays to nobody until a capture listens.
//  - The output opens when a voice could first be heard (the whole mix not muted, the
//    voice not at gain zero, a window's sound card not yet found missing) or a capture
//    starts: OpenAL's context alone holds 8 MB of voice state, so runs that nobody hears
//    never make one.
//  - Voices are handles {slot, generation}: a stale handle addresses nothing, so a player
//    can never stop or retune a voice that has since been reused by another.
//  - Mute silences the whole mix (the listener), keeping every voice running.
//  - A capture receives the mix as 16-bit stereo at kSampleRate: into memory for tests,
//    streamed to a WAV file for people (written whole when the device closes).
//  - On the loopback device nothing is mixed until a capture listens.
//  - A voice nobody hears (the loopback device without a capture, the whole mix muted, or
//    the voice at gain zero) is held: it keeps no buffer, so its clip is not even decoded,
//    and Advance only moves its place in the clip and ends it on the frame the mix would.
//    Once it can be heard (a capture starts, mute lifts, its gain rises) it sounds from
//    where it has got to.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/AudioClip.h"

namespace velto {

// One mixed sample (-1..1, clamped) as 16 bits, rounded half away from zero like
// std::lround of the float product. Adding the half in double is exact, so truncating
// the sum rounds every float right, where a float sum would round 0.49999997 up.
inline std::int16_t MixSampleToInt16(float v) {
  const double scaled = static_cast<double>(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
  return static_cast<std::int16_t>(static_cast<int>(scaled + std::copysign(0.5, scaled)));
}

struct AudioConfig {
  bool preferLoopback = false;  // mix in memory instead of the sound card
  bool mute = false;
  std::string capturePath;      // WAV of the mix; empty for none
};

struct VoiceId {
  std::uint32_t slot = 0;
  std::uint32_t generation = 0;  // 0: no voice
  explicit operator bool() const { return generation != 0; }
};

struct VoiceSettings {
  bool loop = false;
  float pitch = 1.0f;
  float gain = 1.0f;
};

class AudioDevice {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr int kMaxVoices = 48;
  // Below this a pitch is taken as this: OpenAL refuses zero and negative pitches.
  static constexpr float kMinPitch = 0.01f;

  explicit AudioDevice(const AudioConfig& config);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Mixes `seconds` of sound on the loopback device (a sound card keeps its own time) and
  // moves every held voice on by as much.
  void Advance(double seconds);

  // An empty id when the device cannot play (no output could be opened, all voices busy
  // or an empty clip). A held voice keeps its clip alive until it is heard or ends.
  VoiceId Start(const AudioClipPtr& clip, const VoiceSettings& settings);
  void Stop(VoiceId voice);
  void SetGain(VoiceId voice, float gain);
  void SetPitch(VoiceId voice, float pitch);
  bool IsPlaying(VoiceId voice) const;
  int PlayingCount() const;

  void SetMuted(bool muted);

  // Everything mixed from now on is kept in memory (interleaved stereo frames).
  void CaptureToMemory();
  const std::vector<std::int16_t>& captured() const;
  // True once a device is open and mixing into memory rather than a sound card.
  bool mixesInMemory() const;
  // True once an output (a sound card or the in-memory mix) is open.
  bool isOpen() const;

 private:
  struct Backend;
  std::unique_ptr<Backend> backend_;
};

}  // namespace velto
