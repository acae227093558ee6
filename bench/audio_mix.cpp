// The sound's share of a frame: mixing one 60th of a second on the loopback device with
// a number of voices playing, heard by a capture and unheard (the voices only move on),
// and decoding the music track once at boot.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "platform/Application.h"
#include "platform/AssetDirectory.h"
#include "platform/AudioClip.h"

namespace {

velto::AudioClipPtr Tone(double hz) {
  std::vector<std::int16_t> samples(velto::AudioDevice::kSampleRate * 2);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(8000 * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / 44100));
  return velto::AudioClip::FromSamples("tone", 1, velto::AudioDevice::kSampleRate, std::move(samples));
}

// A capture keeps what it hears, so the heard case runs a fixed number of frames.
constexpr int kHeardFrames = 3000;

void AdvanceOneFrame(benchmark::State& state, bool heard) {
  velto::AppConfig config;
  config.headless = true;
  velto::Application app(config);
  velto::AudioDevice& device = app.audio();
  if (heard) device.CaptureToMemory();
  const auto clip = Tone(440);
  device.Stop(device.Start(clip, {}));  // opens the device, so silence is measured too
  for (int i = 0; i < state.range(0); ++i) device.Start(clip, {.loop = true, .pitch = 1.0f + 0.05f * i, .gain = 0.1f});
  for (auto _ : state) device.Advance(1.0 / 60);
}

void BM_MixOneFrame(benchmark::State& state) { AdvanceOneFrame(state, true); }
BENCHMARK(BM_MixOneFrame)->Arg(0)->Arg(3)->Arg(8)->Arg(32)->Iterations(kHeardFrames)->Unit(benchmark::kMicrosecond);

void BM_UnheardOneFrame(benchmark::State& state) { AdvanceOneFrame(state, false); }
BENCHMARK(BM_UnheardOneFrame)->Arg(0)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

void BM_DecodeMusic(benchmark::State& state) {
  const std::string path = velto::AssetDirectoryBesideExecutable() + "/audio/BGM/BGM.ogg";
  for (auto _ : state) benchmark::DoNotOptimize(velto::AudioClip::LoadFile(path));
}
BENCHMARK(BM_DecodeMusic)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
