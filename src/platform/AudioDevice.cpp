#include "platform/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <utility>

#include "platform/Log.h"

namespace velto {

namespace {

constexpr int kChannels = 2;
constexpr int kChunkFrames = 4096;
// A stalled frame (a debugger, a suspended laptop) is not made up for with minutes of mixing.
constexpr double kMaxAdvanceSeconds = 1.0;
// A voice's place in its clip, in the library's own fixed point (1.19: 12 fraction bits,
// steps up to 255 clip frames per output frame), so an unheard voice ends on the same
// frame as a mixed one would.
constexpr int kFractionBits = 12;
constexpr std::uint64_t kMaxStep = std::uint64_t{255} << kFractionBits;

// Clip frames per output frame, in that fixed point.
std::uint64_t VoiceStep(int clipRate, float pitch) {
  const float step = static_cast<float>(clipRate) / static_cast<float>(AudioDevice::kSampleRate) * pitch;
  if (step > 255.0f) return kMaxStep;
  return static_cast<std::uint64_t>(std::max(std::lrint(step * (1 << kFractionBits)), 1L));
}

// A WAV file written as the mix goes, its sizes filled in when it closes.
class WaveFileWriter {
 public:
  bool Open(const std::string& path) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return false;
    WriteHeader(0);
    return true;
  }
  void Append(const std::int16_t* samples, std::size_t count) {
    if (!file_) return;
    for (std::size_t i = 0; i < count; ++i) Put16(static_cast<std::uint16_t>(samples[i]));
    dataBytes_ += static_cast<std::uint32_t>(count * 2);
  }
  ~WaveFileWriter() {
    if (!file_) return;
    std::fseek(file_, 0, SEEK_SET);
    WriteHeader(dataBytes_);
    std::fclose(file_);
  }

 private:
  void Put16(std::uint16_t v) {
    std::fputc(v & 0xFF, file_);
    std::fputc(v >> 8, file_);
  }
  void Put32(std::uint32_t v) {
    Put16(static_cast<std::uint16_t>(v & 0xFFFF));
    Put16(static_cast<std::uint16_t>(v >> 16));
  }
  void WriteHeader(std::uint32_t dataBytes) {
    std::fwrite("RIFF", 1, 4, file_);
    Put32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, file_);
    Put32(16);
    Put16(1);
    Put16(kChannels);
    Put32(AudioDevice::kSampleRate);
    Put32(AudioDevice::kSampleRate * kChannels * 2);
    Put16(kChannels * 2);
    Put16(16);
    std::fwrite("data", 1, 4, file_);
    Put32(dataBytes);
  }

  std::FILE* file_ = nullptr;
  std::uint32_t dataBytes_ = 0;
};

}  // namespace

struct AudioDevice::Backend {
  struct Slot {
    ALuint source = 0;  // made when the voice is first heard
    std::uint32_t generation = 0;
    // Where the voice is while nothing is mixed, in clip frames << kFractionBits.
    std::uint64_t position = 0;
    std::uint64_t length = 0;
    std::uint64_t step = 0;
    int clipRate = 0;
    bool loop = false;
    float gain = 1.0f;
    float pitch = 1.0f;
    // A voice nobody hears holds no buffer, so its clip is not decoded: it only moves its
    // place on, and is bound to its clip there once it can be heard.
    AudioClipPtr held;
  };

  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  LPALCRENDERSAMPLESSOFT render = nullptr;  // set on the loopback device only
  std::unordered_map<std::uint64_t, ALuint> buffers;
  std::vector<Slot> slots;
  double pendingFrames = 0;
  bool toMemory = false;
  std::vector<std::int16_t> memory;
  WaveFileWriter file;
  // Nothing is mixed until someone listens: the voices only advance their places.
  bool mixing = false;
  bool muted = false;
  // A sound card may be there: not yet tried, or open. False for runs without a window
  // and once opening one has failed.
  bool cardPossible = false;
  bool failed = false;  // nothing could be opened; every call is silent

  ~Backend() {
    if (!context) return;
    for (auto& slot : slots)
      if (slot.source) alDeleteSources(1, &slot.source);
    for (auto& [serial, buffer] : buffers) alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
  }

  bool OpenLoopback() {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !renderSamples) return false;
    device = open(nullptr);
    // Float output: 16-bit output would be dithered, and silence must be exactly zero.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, kSampleRate, 0};
    if (!device || !MakeContext(attributes)) return false;
    render = renderSamples;
    return true;
  }

  bool OpenSystemDevice() {
    device = alcOpenDevice(nullptr);
    return device && MakeContext(nullptr);
  }

  bool MakeContext(const ALCint* attributes) {
    context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
      if (context) alcDestroyContext(context);
      context = nullptr;
      alcCloseDevice(device);
      device = nullptr;
      return false;
    }
    alListenerf(AL_GAIN, muted ? 0.0f : 1.0f);
    return true;
  }

  // The sound card, opened when a voice could first be heard on it; false while there is
  // none (said once), and the voices stay held.
  bool OpenCard() {
    if (context) return true;
    if (!cardPossible) return false;
    if (OpenSystemDevice()) return true;
    cardPossible = false;
    log::Warning("No sound device could be opened; the game plays on with its sound mixed silently");
    return false;
  }

  // The in-memory mix a capture listens to.
  bool OpenMix() {
    if (context || failed) return !failed;
    cardPossible = false;
    if (OpenLoopback()) return true;
    log::Error("OpenAL could open no output at all (ALC_SOFT_loopback is missing); the game plays without sound");
    failed = true;
    return false;
  }

  ALuint BufferFor(const AudioClip& clip) {
    if (auto it = buffers.find(clip.serial()); it != buffers.end()) return it->second;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const ALenum format = clip.channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    alBufferData(buffer, format, clip.samples().data(), static_cast<ALsizei>(clip.samples().size() * 2),
                 clip.sampleRate());
    buffers.emplace(clip.serial(), buffer);
    return buffer;
  }

  const Slot* Find(VoiceId voice) const {
    if (!voice || voice.slot >= slots.size() || slots[voice.slot].generation != voice.generation) return nullptr;
    return &slots[voice.slot];
  }
  Slot* Find(VoiceId voice) { return const_cast<Slot*>(std::as_const(*this).Find(voice)); }
  static bool Busy(const Slot& slot) {
    if (slot.held) return true;
    if (!slot.source) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(slot.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
  }

  Slot* FreeSlot() {
    for (auto& slot : slots)
      if (!Busy(slot)) return &slot;
    if (slots.size() >= kMaxVoices) return nullptr;
    return &slots.emplace_back();
  }

  // Someone could hear the mix: a capture, or a sound card that is open or not yet tried.
  bool Listened() const { return mixing || (!render && cardPossible); }
  // Heard: by a listener, with the whole mix and the voice not silenced.
  bool Audible(const Slot& slot) const { return Listened() && !muted && slot.gain > 0; }

  void StopSource(const Slot& slot) {
    if (slot.source) alSourceStop(slot.source);
  }

  void Hold(Slot& slot, AudioClipPtr clip) {
    if (slot.source) alSourcei(slot.source, AL_BUFFER, 0);
    slot.held = std::move(clip);
  }

  void MakeSource(Slot& slot) {
    if (slot.source) return;
    alGenSources(1, &slot.source);
    // Sounds of this game are not placed in space: every voice sits on the listener.
    alSourcei(slot.source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(slot.source, AL_POSITION, 0, 0, 0);
  }

  // A held voice that can now be heard starts sounding from where it has got to; the
  // output opens for the first one.
  void BindIfHeard(Slot& slot) {
    if (!slot.held || !Audible(slot) || !OpenCard()) return;
    const AudioClipPtr clip = std::move(slot.held);
    MakeSource(slot);
    alSourcei(slot.source, AL_LOOPING, slot.loop ? AL_TRUE : AL_FALSE);
    alSourcef(slot.source, AL_PITCH, slot.pitch);
    alSourcef(slot.source, AL_GAIN, slot.gain);
    alSourcei(slot.source, AL_BUFFER, static_cast<ALint>(BufferFor(*clip)));
    alSourcePlay(slot.source);
    if (slot.position > 0)
      alSourcei(slot.source, AL_SAMPLE_OFFSET, static_cast<ALint>(slot.position >> kFractionBits));
  }

  void BindEveryHeard() {
    for (Slot& slot : slots) BindIfHeard(slot);
  }

  // Moves every held voice on by `frames` output frames and ends the ones that reach their end.
  void AdvanceHeld(std::size_t frames) {
    for (Slot& slot : slots) {
      if (!slot.held) continue;
      slot.position += slot.step * frames;
      if (slot.position < slot.length) continue;
      if (slot.loop)
        slot.position %= slot.length;
      else
        slot.held.reset();
    }
  }

  // The first listener hears every voice from where it has got to.
  void StartMixing() {
    if (mixing) return;
    mixing = true;
    BindEveryHeard();
  }

  void Mix(std::size_t frames) {
    std::array<float, kChunkFrames * kChannels> mixed;
    std::array<std::int16_t, kChunkFrames * kChannels> chunk;
    while (frames > 0) {
      const std::size_t n = std::min<std::size_t>(frames, kChunkFrames);
      render(device, mixed.data(), static_cast<ALCsizei>(n));
      std::transform(mixed.begin(), mixed.begin() + static_cast<std::ptrdiff_t>(n * kChannels), chunk.begin(),
                     MixSampleToInt16);
      if (toMemory) memory.insert(memory.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n * kChannels));
      file.Append(chunk.data(), n * kChannels);
      frames -= n;
    }
  }
};

AudioDevice::AudioDevice(const AudioConfig& config) : backend_(std::make_unique<Backend>()) {
  Backend& b = *backend_;
  b.muted = config.mute;
  b.cardPossible = !config.preferLoopback && config.capturePath.empty();
  // The capture covers the whole run, silence included.
  if (!config.capturePath.empty() && b.OpenMix()) {
    if (b.file.Open(config.capturePath))
      b.StartMixing();
    else
      log::Error("The sound capture " + config.capturePath + " cannot be written; the game plays on without it");
  }
}

AudioDevice::~AudioDevice() = default;

void AudioDevice::Advance(double seconds) {
  Backend& b = *backend_;
  if (!(seconds > 0)) return;
  b.pendingFrames += std::min(seconds, kMaxAdvanceSeconds) * kSampleRate;
  const auto frames = static_cast<std::size_t>(b.pendingFrames);
  b.pendingFrames -= static_cast<double>(frames);
  b.AdvanceHeld(frames);
  if (b.mixing) b.Mix(frames);
}

VoiceId AudioDevice::Start(const AudioClipPtr& clip, const VoiceSettings& settings) {
  Backend& b = *backend_;
  if (!clip || clip->frames() == 0 || b.failed) return {};
  Backend::Slot* slot = b.FreeSlot();
  if (!slot) return {};
  b.StopSource(*slot);
  slot->loop = settings.loop;
  slot->pitch = std::max(settings.pitch, kMinPitch);
  slot->gain = std::clamp(settings.gain, 0.0f, 1.0f);
  slot->position = 0;
  slot->length = static_cast<std::uint64_t>(clip->frames()) << kFractionBits;
  slot->clipRate = clip->sampleRate();
  slot->step = VoiceStep(slot->clipRate, slot->pitch);
  b.Hold(*slot, clip);
  b.BindIfHeard(*slot);
  ++slot->generation;
  return {static_cast<std::uint32_t>(slot - b.slots.data()), slot->generation};
}

void AudioDevice::Stop(VoiceId voice) {
  Backend::Slot* slot = backend_->Find(voice);
  if (!slot) return;
  slot->held.reset();
  backend_->StopSource(*slot);
}

void AudioDevice::SetGain(VoiceId voice, float gain) {
  Backend::Slot* slot = backend_->Find(voice);
  if (!slot) return;
  slot->gain = std::clamp(gain, 0.0f, 1.0f);
  if (slot->source) alSourcef(slot->source, AL_GAIN, slot->gain);
  backend_->BindIfHeard(*slot);
}

void AudioDevice::SetPitch(VoiceId voice, float pitch) {
  Backend::Slot* slot = backend_->Find(voice);
  if (!slot) return;
  slot->pitch = std::max(pitch, kMinPitch);
  if (slot->source) alSourcef(slot->source, AL_PITCH, slot->pitch);
  slot->step = VoiceStep(slot->clipRate, slot->pitch);
}

bool AudioDevice::IsPlaying(VoiceId voice) const {
  const auto* slot = backend_->Find(voice);
  return slot && Backend::Busy(*slot);
}

int AudioDevice::PlayingCount() const {
  return static_cast<int>(std::count_if(backend_->slots.begin(), backend_->slots.end(), Backend::Busy));
}

void AudioDevice::SetMuted(bool muted) {
  Backend& b = *backend_;
  b.muted = muted;
  if (b.context) alListenerf(AL_GAIN, muted ? 0.0f : 1.0f);
  b.BindEveryHeard();
}

void AudioDevice::CaptureToMemory() {
  Backend& b = *backend_;
  // A sound card already playing keeps the mix; otherwise the mix moves into memory.
  if (!b.OpenMix()) return;
  b.toMemory = b.render != nullptr;
  if (b.toMemory) b.StartMixing();
}

const std::vector<std::int16_t>& AudioDevice::captured() const { return backend_->memory; }

bool AudioDevice::mixesInMemory() const { return backend_->render != nullptr; }

bool AudioDevice::isOpen() const { return backend_->context != nullptr; }

}  // namespace velto
