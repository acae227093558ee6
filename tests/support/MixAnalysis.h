#pragma once
// What a listener hears in a captured mix (interleaved 16-bit stereo at the device rate):
// levels, and how strong a given tone is, over stretches of frames.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "platform/AudioClip.h"
#include "platform/AudioDevice.h"

namespace velto::test {

inline std::size_t FrameAt(double seconds) { return static_cast<std::size_t>(seconds * AudioDevice::kSampleRate); }

class Mix {
 public:
  explicit Mix(const std::vector<std::int16_t>& stereo) : stereo_(stereo) {}

  std::size_t frames() const { return stereo_.size() / 2; }

  // Root mean square of the left channel, 0..1.
  double Rms(std::size_t from, std::size_t to) const {
    to = std::min(to, frames());
    if (to <= from) return 0;
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += Left(i) * Left(i);
    return std::sqrt(sum / static_cast<double>(to - from));
  }

  double Peak(std::size_t from, std::size_t to) const {
    double peak = 0;
    for (std::size_t i = from; i < std::min(to, frames()); ++i) peak = std::max(peak, std::abs(Left(i)));
    return peak;
  }

  // Amplitude of the tone at `hz` (Goertzel), comparable to Rms of a pure tone times √2.
  double Tone(std::size_t from, std::size_t to, double hz) const {
    to = std::min(to, frames());
    if (to <= from) return 0;
    const double w = 2 * std::numbers::pi * hz / AudioDevice::kSampleRate;
    const double c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (std::size_t i = from; i < to; ++i) {
      const double s0 = Left(i) + c * s1 - s2;
      s2 = s1;
      s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
    return 2 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(to - from);
  }

  // Stretches louder than `threshold`, joined across gaps shorter than `gapFrames`.
  std::vector<std::pair<std::size_t, std::size_t>> Bursts(double threshold, std::size_t gapFrames) const {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    for (std::size_t i = 0; i < frames(); ++i) {
      if (std::abs(Left(i)) < threshold) continue;
      if (!out.empty() && i - out.back().second <= gapFrames)
        out.back().second = i;
      else
        out.emplace_back(i, i);
    }
    return out;
  }

 private:
  double Left(std::size_t frame) const { return stereo_[frame * 2] / 32768.0; }
  const std::vector<std::int16_t>& stereo_;
};

// A mono sine clip, optionally followed by silence (a loop that is heard half the time).
inline AudioClipPtr ToneClip(double hz, double seconds, double silenceAfter = 0, double amplitude = 0.5) {
  const auto sounding = static_cast<std::size_t>(seconds * AudioDevice::kSampleRate);
  std::vector<std::int16_t> samples(sounding + static_cast<std::size_t>(silenceAfter * AudioDevice::kSampleRate), 0);
  for (std::size_t i = 0; i < sounding; ++i)
    samples[i] = static_cast<std::int16_t>(
        amplitude * 32767 * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / AudioDevice::kSampleRate));
  return AudioClip::FromSamples("tone", 1, AudioDevice::kSampleRate, std::move(samples));
}

}  // namespace velto::test
