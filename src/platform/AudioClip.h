#pragma once
// AudioClip: a decoded sound, 16-bit samples, mono or stereo, kept in memory.
// Rules: clips are immutable once made and shared by every player that plays them.
// Decoding reads RIFF WAVE (PCM 8/16/24/32-bit or 32-bit float) and Ogg Vorbis, told
// apart by their signatures, never by the file name. A damaged, truncated or
// unsupported file gives null and a reason; it never throws and never reads past the data.
// An Ogg stream is checked when loaded (its layout, and its length from its last page)
// but decoded on first use of its samples, so a sound nobody hears (music that is off, a
// run without a listener) is never paid for; damage found only then keeps what decoded
// before it, with a warning. A stream that cannot tell its length is decoded at once.
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace velto {

class AudioClip {
 public:
  static constexpr int kMaxChannels = 2;

  // Null (with the reason in *error when given) unless channels is 1 or 2, the rate is
  // positive and the sample count is a whole number of frames.
  static std::shared_ptr<const AudioClip> FromSamples(std::string name, int channels, int sampleRate,
                                                      std::vector<std::int16_t> samples, std::string* error = nullptr);
  static std::shared_ptr<const AudioClip> Decode(std::string name, std::span<const std::uint8_t> bytes,
                                                 std::string* error = nullptr);
  static std::shared_ptr<const AudioClip> LoadFile(const std::string& path, std::string* error = nullptr);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int sampleRate() const { return sampleRate_; }
  // Of a deferred stream, what its last page says until it is decoded.
  std::size_t frames() const;
  double length() const { return static_cast<double>(frames()) / sampleRate_; }
  // Interleaved samples, frames() × channels(); the first call decodes a deferred stream.
  const std::vector<std::int16_t>& samples() const;
  // True until a deferred stream has been decoded.
  bool decodePending() const;
  // Unique for the life of the process: the audio device keys its buffers by it.
  std::uint64_t serial() const { return serial_; }

 private:
  AudioClip(std::string name, int channels, int sampleRate, std::vector<std::int16_t> samples);
  friend struct DeferredDecode;

  std::string name_;
  int channels_;
  int sampleRate_;
  mutable std::vector<std::int16_t> samples_;
  std::uint64_t serial_;
  // The encoded stream of a deferred decode, released once decoded.
  mutable std::vector<std::uint8_t> encoded_;
  std::size_t declaredFrames_ = 0;
  mutable std::once_flag decoded_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace velto
