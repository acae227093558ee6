/*
 * Turns WAVE and Ogg Vorbis bytes into clips of interleaved 16-bit samples. Decode picks the
 * format from the leading bytes; WAVE data is converted at once, while a Vorbis stream that knows
 * its length is kept encoded until samples() is first called. FromSamples checks the layout on
 * each successful path, so later code can divide by the channel count. Failures give a null clip
 * and a reason through the optional error string.
 */
#include "platform/AudioClip.h"

#include <vorbis/vorbisfile.h>

#include "platform/Log.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace velto {

namespace {

// Each constructed clip takes the next number, including the temporary one DecodeVorbis builds as
// a check, so serials are distinct but may have gaps. The atomic keeps them distinct across
// threads.
std::atomic<std::uint64_t> g_nextSerial{1};

// The error string is written only on failure, so callers should judge success by the returned
// pointer, not by the text.
AudioClipPtr Fail(std::string* error, const std::string& reason) {
  if (error) *error = reason;
  return nullptr;
}

// Assembles from the highest byte down, independent of the host's byte order: 0x10 0x27 gives
// 0x2710, or 10000. The caller must ensure that `size` bytes exist at `at`.
std::uint32_t ReadLE(std::span<const std::uint8_t> bytes, std::size_t at, int size) {
  std::uint32_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = (v << 8) | bytes[at + static_cast<std::size_t>(i)];
  return v;
}

// Clamping comes first because float samples may exceed full scale and would overflow the cast.
// Scaling by 32767 keeps both ends symmetric, so -1.0 becomes -32767, not -32768.
std::int16_t ToInt16(double v) {
  return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
}

struct WaveFormat {
  int tag = 0;  // 1 PCM, 3 IEEE float
  int channels = 0;
  int rate = 0;
  int bits = 0;
};

// One sample of the data chunk as a value in [-1, 1].
double WaveSample(std::span<const std::uint8_t> data, std::size_t at, const WaveFormat& f) {
  const int bytes = f.bits / 8;
  if (f.tag == 3) {
    const std::uint32_t raw = ReadLE(data, at, 4);
    float v;
    std::memcpy(&v, &raw, sizeof v);
    // NaN and infinity become silence here, since clamping would let a NaN through to the integer
    // conversion.
    return std::isfinite(v) ? v : 0.0;
  }
  // Samples of 8 bits are unsigned with silence at 128, so 0 gives -1.0 and 192 gives 0.5; the
  // wider sizes are signed.
  if (bytes == 1) return (static_cast<int>(data[at]) - 128) / 128.0;
  const std::uint32_t raw = ReadLE(data, at, bytes);
  // Moving the sample's sign bit to bit 31 and back extends it. For 24 bits the shift is 8, and
  // 0x800000 becomes -8388608, which divided by 2^23 gives -1.0.
  const int shift = 32 - f.bits;
  const auto value = static_cast<std::int32_t>(raw << shift) >> shift;  // sign-extend
  return value / std::ldexp(1.0, f.bits - 1);
}

AudioClipPtr DecodeWave(std::string name, std::span<const std::uint8_t> bytes, std::string* error) {
  WaveFormat format;
  std::span<const std::uint8_t> data;
  bool haveData = false;
  // The walk starts after the 12-byte RIFF header that Decode has checked, and needs 8 bytes for
  // each chunk's name and size.
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::uint32_t size = ReadLE(bytes, at + 4, 4);
    const std::size_t body = at + 8;
    const std::size_t available = bytes.size() - body;
    if (std::memcmp(&bytes[at], "fmt ", 4) == 0) {
      if (size < 16 || available < 16) return Fail(error, "the WAVE format chunk is too short");
      format = {static_cast<int>(ReadLE(bytes, body, 2)), static_cast<int>(ReadLE(bytes, body + 2, 2)),
                static_cast<int>(ReadLE(bytes, body + 4, 4)), static_cast<int>(ReadLE(bytes, body + 14, 2))};
    } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
      // A writer that never patched the size leaves it too large: take what is there.
      data = bytes.subspan(body, std::min<std::size_t>(size, available));
      haveData = true;
      break;
    }
    // Stops before stepping past the end; whatever was found so far is judged below.
    if (size > available) break;
    // Chunks are padded to an even length: a body of 5 bytes at offset 20 puts the next chunk at
    // 26.
    at = body + size + (size & 1);
  }
  // Zero channels means no format was read. The walk ends at the data chunk, so a format chunk
  // placed after it is not seen either.
  if (format.channels == 0) return Fail(error, "no WAVE format chunk");
  if (!haveData) return Fail(error, "no WAVE data chunk");
  const bool pcm = format.tag == 1 && (format.bits == 8 || format.bits == 16 || format.bits == 24 || format.bits == 32);
  const bool real = format.tag == 3 && format.bits == 32;
  if (!pcm && !real)
    return Fail(error, "unsupported WAVE encoding (tag " + std::to_string(format.tag) + ", " +
                           std::to_string(format.bits) + " bits)");
  if (format.channels < 1 || format.channels > AudioClip::kMaxChannels)
    return Fail(error, std::to_string(format.channels) + " channels (mono or stereo only)");
  const std::size_t frameBytes = static_cast<std::size_t>(format.bits / 8) * static_cast<std::size_t>(format.channels);
  // The division drops an incomplete last frame: 20 bytes of 24-bit stereo, at 6 bytes a frame,
  // give 3 frames and 6 samples.
  const std::size_t count = data.size() / frameBytes * static_cast<std::size_t>(format.channels);
  std::vector<std::int16_t> samples(count);
  for (std::size_t i = 0; i < count; ++i) samples[i] = ToInt16(WaveSample(data, i * (format.bits / 8), format));
  return AudioClip::FromSamples(std::move(name), format.channels, format.rate, std::move(samples), error);
}

// vorbisfile reads the clip from memory through these callbacks.
struct MemoryReader {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;

  static std::size_t Read(void* out, std::size_t size, std::size_t count, void* self) {
    auto& r = *static_cast<MemoryReader*>(self);
    // Hands out whole items only, limited to what remains; zero tells vorbisfile that the data has
    // ended.
    const std::size_t n = size == 0 ? 0 : std::min(count, (r.bytes.size() - r.at) / size);
    std::memcpy(out, r.bytes.data() + r.at, n * size);
    r.at += n * size;
    return n;
  }
  static int Seek(void* self, ogg_int64_t offset, int whence) {
    auto& r = *static_cast<MemoryReader*>(self);
    const auto base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(r.at)
                                                                  : static_cast<ogg_int64_t>(r.bytes.size());
    const ogg_int64_t to = base + offset;
    // The end itself is a valid position, because vorbisfile seeks there to learn the length. A
    // refused seek leaves the position unchanged.
    if (to < 0 || to > static_cast<ogg_int64_t>(r.bytes.size())) return -1;
    r.at = static_cast<std::size_t>(to);
    return 0;
  }
  static long Tell(void* self) { return static_cast<long>(static_cast<MemoryReader*>(self)->at); }
};

// An open Vorbis stream over bytes in memory, closed with the object.
class VorbisStream {
 public:
  explicit VorbisStream(std::span<const std::uint8_t> bytes) : reader_{bytes} {
    // There is no close callback because the reader does not own the bytes; they must outlive the
    // stream. The library keeps the address of reader_, so the object must stay where it was
    // built.
    const ov_callbacks callbacks{&MemoryReader::Read, &MemoryReader::Seek, nullptr, &MemoryReader::Tell};
    open_ = ov_open_callbacks(&reader_, &file_, nullptr, 0, callbacks) == 0;
  }
  ~VorbisStream() {
    if (open_) ov_clear(&file_);
  }
  VorbisStream(const VorbisStream&) = delete;
  VorbisStream& operator=(const VorbisStream&) = delete;

  bool open() const { return open_; }
  int channels() { return Info() ? Info()->channels : 0; }
  int rate() { return Info() ? static_cast<int>(Info()->rate) : 0; }
  // Frames as the stream's last page says, or 0 when it cannot tell.
  std::size_t frames() {
    const ogg_int64_t total = ov_pcm_total(&file_, -1);
    return total > 0 ? static_cast<std::size_t>(total) : 0;
  }

  // Every sample, and whether damage cut the stream short.
  std::vector<std::int16_t> ReadAll(bool& damaged) {
    std::vector<std::int16_t> samples;
    char buffer[16384];
    int section = 0;
    damaged = false;
    for (;;) {
      // Asks for little-endian, 2-byte, signed samples. The result counts bytes, so 4096 bytes are
      // 2048 samples, or 1024 stereo frames.
      const long got = ov_read(&file_, buffer, sizeof buffer, 0, 2, 1, &section);
      if (got == OV_HOLE) continue;  // a gap in the stream: keep what follows
      if (got < 0) {
        damaged = true;
        break;
      }
      if (got == 0) break;
      const auto* s = reinterpret_cast<const std::int16_t*>(buffer);
      samples.insert(samples.end(), s, s + got / 2);
    }
    // Cuts any partial frame, so the sample count stays a multiple of the channels; the floor of 1
    // avoids dividing by zero when no stream info is available.
    samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(std::max(channels(), 1)));
    return samples;
  }

 private:
  const vorbis_info* Info() { return ov_info(&file_, -1); }

  MemoryReader reader_;
  OggVorbis_File file_{};
  bool open_ = false;
};

}  // namespace

// Builds clips whose stream is decoded on first use.
struct DeferredDecode {
  static AudioClipPtr Make(std::string name, int channels, int rate, std::size_t frames,
                           std::span<const std::uint8_t> bytes) {
    auto clip = std::shared_ptr<AudioClip>(new AudioClip(std::move(name), channels, rate, {}));
    // The clip needs its own copy, since the caller's buffer may be gone by the first play;
    // LoadFile's is a local variable.
    clip->encoded_.assign(bytes.begin(), bytes.end());
    clip->declaredFrames_ = frames;
    return clip;
  }
};

namespace {

AudioClipPtr DecodeVorbis(std::string name, std::span<const std::uint8_t> bytes, std::string* error) {
  VorbisStream stream(bytes);
  if (!stream.open()) return Fail(error, "not a readable Ogg Vorbis stream");
  const int channels = stream.channels(), rate = stream.rate();
  // A known length is enough to answer frames() without decoding, so the work can wait. Damage
  // further in then shows only as a warning from samples(), not as an error here.
  if (const std::size_t frames = stream.frames(); frames > 0) {
    // Checked as a whole clip would be, with no samples: a bad layout fails here, not on first play.
    if (!AudioClip::FromSamples(name, channels, rate, {}, error)) return nullptr;
    return DeferredDecode::Make(std::move(name), channels, rate, frames, bytes);
  }
  bool damaged = false;
  std::vector<std::int16_t> samples = stream.ReadAll(damaged);
  // Damage after some good samples is accepted, and the clip keeps what was decoded before it.
  if (damaged && samples.empty()) return Fail(error, "the Ogg Vorbis stream is damaged");
  return AudioClip::FromSamples(std::move(name), channels, rate, std::move(samples), error);
}

}  // namespace

AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<std::int16_t> samples)
    : name_(std::move(name)), channels_(channels), sampleRate_(sampleRate), samples_(std::move(samples)),
      serial_(g_nextSerial++) {}

const std::vector<std::int16_t>& AudioClip::samples() const {
  // Runs the decode once even when several threads ask together; the others wait for it. Clips
  // built from ready samples have nothing encoded and return at once.
  std::call_once(decoded_, [this] {
    if (encoded_.empty()) return;
    VorbisStream stream(encoded_);
    bool damaged = false;
    if (stream.open()) samples_ = stream.ReadAll(damaged);
    if (damaged || !stream.open())
      log::Warning("Sound " + name_ + " is damaged part way; it plays the " + std::to_string(samples_.size()) +
                   " samples before the damage");
    // Emptying this makes decodePending() false, which switches frames() from the declared count
    // to the decoded one; it must follow the decode that reads these bytes.
    encoded_ = {};
  });
  return samples_;
}

bool AudioClip::decodePending() const { return !encoded_.empty(); }

std::size_t AudioClip::frames() const {
  // Answers without triggering the decode. The declared count can differ from the final one if the
  // stream turns out damaged.
  if (decodePending()) return declaredFrames_;
  return samples().size() / static_cast<std::size_t>(channels_);
}

AudioClipPtr AudioClip::FromSamples(std::string name, int channels, int sampleRate, std::vector<std::int16_t> samples,
                                    std::string* error) {
  // The channel check must precede the remainder below, which would otherwise divide by zero. An
  // empty sample list passes, which DecodeVorbis relies on to check a layout alone.
  if (channels < 1 || channels > kMaxChannels) return Fail(error, std::to_string(channels) + " channels (mono or stereo only)");
  if (sampleRate <= 0 || sampleRate > 384000) return Fail(error, "sample rate " + std::to_string(sampleRate) + " is out of range");
  if (samples.size() % static_cast<std::size_t>(channels) != 0) return Fail(error, "a partial sample frame");
  return std::shared_ptr<const AudioClip>(new AudioClip(std::move(name), channels, sampleRate, std::move(samples)));
}

AudioClipPtr AudioClip::Decode(std::string name, std::span<const std::uint8_t> bytes, std::string* error) {
  // The length tests guard the comparisons, so an empty or tiny input falls through to the error
  // at the end.
  if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 && std::memcmp(bytes.data() + 8, "WAVE", 4) == 0)
    return DecodeWave(std::move(name), bytes, error);
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return DecodeVorbis(std::move(name), bytes, error);
  return Fail(error, "neither a WAVE nor an Ogg Vorbis file");
}

AudioClipPtr AudioClip::LoadFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(error, "cannot be opened");
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The clip is named after the file without folder or extension: "sfx/coin.wav" becomes "coin".
  // The extension plays no part in choosing the decoder.
  return Decode(std::filesystem::path(path).stem().string(), bytes, error);
}

}  // namespace velto
