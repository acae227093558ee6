// Sound clips, the audio device and players, heard through the loopback mix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/AssetDirectory.h"
#include "platform/AudioSource.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "support/HeadlessApp.h"
#include "support/MixAnalysis.h"

namespace velto {
namespace {

using test::FrameAt;
using test::Mix;
using test::ToneClip;

// ---- decoding --------------------------------------------------------------------------

struct WaveSpec {
  // The defaults describe mono 16-bit PCM, so a case names only the fields in which it differs.
  int tag = 1, channels = 1, rate = 22050, bits = 16;
  std::vector<std::uint8_t> data;
  std::int64_t declaredDataSize = -1;  // -1: the real size
  bool withFormat = true, withData = true;
};

// Appends the low `bytes` bytes of `v`, lowest first, as WAVE files store numbers. 22050 is
// 0x5622, so with 4 bytes it becomes 22 56 00 00 in hex.
void Put(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::vector<std::uint8_t> Wave(const WaveSpec& w) {
  // The RIFF size stays 0, so these files decode only with a reader that does not depend on it.
  // The LIST chunk declares 3 bytes and carries 4, because RIFF pads chunks to an even length; a
  // reader that skips just 3 would look for the next chunk one byte too early.
  std::vector<std::uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  // An unrelated chunk first: readers must skip what they do not know.
  out.insert(out.end(), {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0});
  if (w.withFormat) {
    out.insert(out.end(), {'f', 'm', 't', ' '});
    Put(out, 16, 4), Put(out, static_cast<std::uint32_t>(w.tag), 2), Put(out, static_cast<std::uint32_t>(w.channels), 2);
    // The derived fields follow from the others. With the defaults the byte rate is 22050 * 1 * 16
    // / 8 = 44100 and the frame size below is 2.
    Put(out, static_cast<std::uint32_t>(w.rate), 4), Put(out, static_cast<std::uint32_t>(w.rate * w.channels * w.bits / 8), 4);
    Put(out, static_cast<std::uint32_t>(w.channels * w.bits / 8), 2), Put(out, static_cast<std::uint32_t>(w.bits), 2);
  }
  if (w.withData) {
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    // A declared size of 0 or more replaces the real one, while the bytes that follow stay as they
    // are. That is how a header promising more than the file holds is built.
    Put(out, static_cast<std::uint32_t>(w.declaredDataSize < 0 ? w.data.size() : static_cast<std::size_t>(w.declaredDataSize)), 4);
    out.insert(out.end(), w.data.begin(), w.data.end());
  }
  return out;
}

TEST(AudioClipDecode, WaveEncodingsBecomeSixteenBitSamples) {
  struct Case {
    const char* name;
    WaveSpec spec;
    std::vector<std::int16_t> expected;
  };
  float half = 0.5f, minusOne = -1.0f;
  std::vector<std::uint8_t> floats(8);
  // Copies the floats in the host's byte order, which has to be little-endian to match the file
  // format.
  std::memcpy(floats.data(), &half, 4);
  std::memcpy(floats.data() + 4, &minusOne, 4);
  // Samples are scaled to 32767. 8-bit data is unsigned around 128, so 255 becomes 127 / 128 *
  // 32767 = 32511 and 0 becomes -32767. The 24-bit bytes 00 00 40 are 0x400000, half of full
  // scale. In the last case five bytes hold one stereo frame of four, and the odd byte is dropped.
  const Case cases[] = {
      {"16-bit mono", {.data = {0x00, 0x40, 0x00, 0xC0}}, {16384, -16384}},
      {"8-bit stereo", {.channels = 2, .bits = 8, .data = {128, 255, 0, 192}}, {0, 32511, -32767, 16384}},
      {"24-bit", {.bits = 24, .data = {0x00, 0x00, 0x40, 0x00, 0x00, 0x80}}, {16384, -32767}},
      {"32-bit float", {.tag = 3, .bits = 32, .data = floats}, {16384, -32767}},
      {"a data size past the end keeps what is there", {.data = {0x00, 0x40}, .declaredDataSize = 1000}, {16384}},
      {"a partial last frame is dropped", {.channels = 2, .data = {0, 0x40, 0, 0x40, 0}}, {16384, 16384}},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto clip = AudioClip::Decode("t", Wave(c.spec), &error);
    ASSERT_TRUE(clip) << c.name << ": " << error;
    EXPECT_EQ(clip->channels(), c.spec.channels) << c.name;
    EXPECT_EQ(clip->sampleRate(), c.spec.rate) << c.name;
    ASSERT_EQ(clip->samples().size(), c.expected.size()) << c.name;
    // The tolerance of 1 leaves the rounding open: half of 32767 is 16383.5, which may become
    // 16383 or 16384.
    for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR(clip->samples()[i], c.expected[i], 1) << c.name << " #" << i;
  }
}

TEST(AudioClipDecode, DamagedFilesAreRefusedWithAReason) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  };
  // Takes the bytes by value, so `good` itself stays whole.
  auto cut = [](std::vector<std::uint8_t> v, std::size_t n) {
    v.resize(n);
    return v;
  };
  // The RIFF header and the LIST chunk take 12 bytes each, so the format chunk starts at byte 24.
  // A cut to 30 bytes leaves its name and half of its size field.
  const auto good = Wave({.data = {1, 2, 3, 4}});
  const Case cases[] = {
      {"empty", {}, "neither"},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "neither"},
      {"no format chunk", Wave({.data = {1, 2}, .withFormat = false}), "format"},
      {"no data chunk", Wave({.withData = false}), "data"},
      {"cut inside the format chunk", cut(good, 30), "format"},
      {"three channels", Wave({.channels = 3, .data = {0, 0, 0, 0, 0, 0}}), "channels"},
      {"compressed WAVE", Wave({.tag = 2, .bits = 4, .data = {0}}), "unsupported"},
      {"12-bit", Wave({.bits = 12, .data = {0, 0}}), "unsupported"},
      {"rate zero", Wave({.rate = 0, .data = {0, 0}}), "rate"},
      {"an Ogg signature with junk after it", {'O', 'g', 'g', 'S', 0, 1, 2, 3, 4, 5}, "Ogg"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(AudioClip::Decode("t", c.bytes, &error)) << c.name;
    // Only a telling part of the message is compared, so its wording can change as long as it
    // still names the cause.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
}

TEST(AudioClipDecode, TheGamesOwnClipsDecode) {
  const std::string dir = AssetDirectory() + "/audio/";
  std::string error;
  const auto coin = AudioClip::LoadFile(dir + "SFX/Coin.ogg", &error);
  ASSERT_TRUE(coin) << error;
  EXPECT_EQ(coin->channels(), 1);
  EXPECT_EQ(coin->sampleRate(), 44100);
  EXPECT_NEAR(coin->length(), 0.5, 0.01);

  // A clip cut short keeps what decodes and never reads past its end.
  std::ifstream in(dir + "BGM/WaterStream_Loop.ogg", std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 20000u);
  // The cut falls wherever a third of the bytes ends, so the checks below bound the length and do
  // not fix it.
  bytes.resize(bytes.size() / 3);
  const auto cutShort = AudioClip::Decode("cut", bytes, &error);
  ASSERT_TRUE(cutShort) << error;
  EXPECT_GT(cutShort->length(), 1.0);
  EXPECT_LT(cutShort->length(), 11.0);

  EXPECT_FALSE(AudioClip::LoadFile(dir + "no-such-clip.ogg", &error));
  EXPECT_EQ(error, "cannot be opened");
}

// Decoding is work a sound nobody hears never needs: a stream waits for its first use.
TEST(AudioClipDecode, OggStreamsAreDecodedOnFirstUse) {
  const std::string dir = AssetDirectory() + "/audio/";
  for (const char* name : {"BGM/BGM.ogg", "SFX/Coin.ogg"}) {
    std::string error;
    const auto clip = AudioClip::LoadFile(dir + name, &error);
    ASSERT_TRUE(clip) << name << ": " << error;
    EXPECT_TRUE(clip->decodePending()) << name;
    EXPECT_EQ(clip->sampleRate(), 44100) << name << ": the layout is read at once";
    EXPECT_GT(clip->length(), 0.4) << name << ": its length is read at once too";
    // Asked again after the rate and the length were read, to show that neither of those reads
    // started the decoding.
    EXPECT_TRUE(clip->decodePending()) << name;
    // Taken before the decode, so the check after it shows that the length read from the file
    // agrees with what decoding produced.
    const std::size_t declared = clip->frames();
    // Asking for the samples is what triggers the decode. They are interleaved, hence frames times
    // channels.
    EXPECT_EQ(clip->samples().size(), declared * static_cast<std::size_t>(clip->channels())) << name;
    EXPECT_FALSE(clip->decodePending()) << name;
    EXPECT_EQ(clip->frames(), declared) << name;
  }
  std::string error;
  const auto music = AudioClip::LoadFile(dir + "BGM/BGM.ogg", &error);
  ASSERT_TRUE(music) << error;

  // Damage met only when the stream is decoded keeps what came before it.
  std::ifstream in(dir + "BGM/BGM.ogg", std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Overwrites bytes instead of removing them, so the file keeps its size and the headers at its
  // start can still be read.
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 3),
            bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2), std::uint8_t{0x5A});
  const auto damaged = AudioClip::Decode("damaged", bytes, &error);
  ASSERT_TRUE(damaged) << error;
  EXPECT_GT(damaged->frames(), 0u);
  EXPECT_LE(damaged->frames(), music->frames());
}

// ---- the device and its players --------------------------------------------------------

class AudioMix : public ::testing::Test {
 protected:
  // The capture starts before any test body runs, so index 0 of the mix is the start of the
  // simulated time.
  AudioMix() { app_.app.audio().CaptureToMemory(); }

  Application& app() { return app_.app; }
  AudioDevice& device() { return app().audio(); }
  // Builds a new analysis from everything captured so far. Call it again after running more time;
  // an older one does not cover the new samples.
  Mix Heard() { return Mix(device().captured()); }
  // The capture is interleaved stereo, so half its size is the number of frames. Tests store this
  // value before running time and use it as the start of the window they listen to.
  std::size_t Now() { return device().captured().size() / 2; }
  AudioSource& Source() { return *app().scene().CreateObject("speaker").AddComponent<AudioSource>(); }

  test::HeadlessApp app_;
};

TEST_F(AudioMix, SilentUntilSomethingPlaysThenTheToneIsHeard) {
  ASSERT_TRUE(device().mixesInMemory());
  app().RunSeconds(0.5);
  // Slightly under the half second that was run, which leaves room for rounding to whole frames.
  EXPECT_GE(Now(), FrameAt(0.49));
  EXPECT_EQ(Heard().Peak(0, Now()), 0.0) << "not a single sample before the first sound";

  AudioSource& source = Source();
  source.SetClip(ToneClip(441, 1.0));
  source.Play();
  const std::size_t start = Now();
  app().RunSeconds(0.5);
  EXPECT_GT(Heard().Tone(start, Now(), 441), 0.2);
  // A frequency that nobody plays serves as the control: it shows that the measurement separates
  // tones and does not merely react to loudness.
  EXPECT_LT(Heard().Tone(start, Now(), 600), 0.01);
}

TEST_F(AudioMix, PitchAndVolumeChangeWhatIsHeard) {
  AudioSource& source = Source();
  source.SetClip(ToneClip(441, 2.0));
  source.SetPitch(2.0f);
  source.Play();
  std::size_t from = Now();
  app().RunSeconds(0.3);
  EXPECT_GT(Heard().Tone(from, Now(), 882), 0.2) << "twice the pitch, an octave up";
  EXPECT_LT(Heard().Tone(from, Now(), 441), 0.01);

  // Loudness is compared as a ratio to this first stretch, so the check does not depend on the
  // clip's own level.
  const double full = Heard().Rms(from, Now());
  source.SetVolume(0.4f);
  from = Now();
  app().RunSeconds(0.3);
  // The mixer glides to a new gain over its first few milliseconds.
  EXPECT_NEAR(Heard().Rms(from + FrameAt(0.05), Now()) / full, 0.4, 0.02);
}

TEST_F(AudioMix, OneShotsOverlapAndKeepTheirOwnPitch) {
  AudioSource& source = Source();
  source.PlayOneShot(ToneClip(300, 1.0));
  // The pitch changes while the first one-shot is already playing. The second starts at 1.5, so
  // its 500 Hz are heard as 750, and setting the pitch back to 1.0 must not retune either of them.
  source.SetPitch(1.5f);
  source.PlayOneShot(ToneClip(500, 1.0));
  source.SetPitch(1.0f);
  const std::size_t from = Now();
  app().RunSeconds(0.3);
  EXPECT_EQ(device().PlayingCount(), 2);
  EXPECT_GT(Heard().Tone(from, Now(), 300), 0.15) << "the first one-shot still sounds at its own pitch";
  EXPECT_GT(Heard().Tone(from, Now(), 750), 0.15) << "the second keeps the pitch it started with";
  EXPECT_TRUE(source.isPlaying());
  // By 1.3 seconds both have run out: the first lasts 1.0 second and the second 1.0 / 1.5, about
  // 0.67.
  app().RunSeconds(1.0);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioMix, MutedSourcesKeepRunningAndComeBackWhereTheyAre) {
  AudioSource& source = Source();
  // One second of tone, then one of silence: where the loop is tells when it started.
  source.SetClip(ToneClip(441, 1.0, 1.0));
  source.SetLoop(true);
  source.Play();
  source.SetMute(true);
  app().RunSeconds(0.5);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(Heard().Peak(0, Now()), 0.0);
  source.SetMute(false);
  app().RunSeconds(0.7);  // now 1.2 s into the loop: in its silent half
  const std::size_t from = Now();
  app().RunSeconds(0.5);
  // The window covers 1.2 to 1.7 seconds of the loop, all silence. Had unmuting restarted it, the
  // window would cover 0.7 to 1.2 and hold 0.3 seconds of tone.
  EXPECT_LT(Heard().Peak(from, Now()), 0.01) << "unmuting resumed the loop where it was, not from the start";
}

TEST_F(AudioMix, PlayRestartsTheSameClipButSettingItAgainDoesNot) {
  AudioSource& source = Source();
  const AudioClipPtr clip = ToneClip(441, 0.5, 1.0);
  source.SetClip(clip);
  source.Play();
  app().RunSeconds(0.4);
  source.SetClip(clip);
  std::size_t from = Now();
  app().RunSeconds(0.3);
  // The clip is 0.4 seconds in when it is set again, so its tone ends 0.1 seconds later and the
  // window from 0.15 on is silent. After a restart that window would lie inside the tone.
  EXPECT_LT(Heard().Peak(from + FrameAt(0.15), Now()), 0.01) << "the same clip again left it running into its silence";
  source.Play();
  from = Now();
  app().RunSeconds(0.3);
  EXPECT_GT(Heard().Tone(from, Now(), 441), 0.2) << "Play started it again from the beginning";
  // Play replaces the source's earlier voice; a second one on top would make this 2.
  EXPECT_EQ(device().PlayingCount(), 1);
}

TEST_F(AudioMix, LeavingTheSceneOrStoppingSilencesEveryVoice) {
  AudioSource& source = Source();
  source.SetClip(ToneClip(441, 5.0));
  source.Play();
  source.PlayOneShot(ToneClip(700, 5.0));
  app().RunSeconds(0.1);
  // Both clips last 5 seconds, so neither can have ended by itself. Hiding the object must stop
  // the looped-in clip voice and the one-shot alike.
  source.gameObject().SetActive(false);
  app().RunFrames(1);
  EXPECT_EQ(device().PlayingCount(), 0);
  const std::size_t from = Now();
  app().RunSeconds(0.2);
  EXPECT_EQ(Heard().Peak(from, Now()), 0.0);
}

TEST_F(AudioMix, StaleVoicesAndTheWholeMixMute) {
  const AudioClipPtr tone = ToneClip(441, 0.05);
  const VoiceId first = device().Start(tone, {});
  app().RunSeconds(0.2);
  EXPECT_FALSE(device().IsPlaying(first));
  const VoiceId second = device().Start(ToneClip(441, 2.0), {});
  ASSERT_TRUE(second);
  // With the slot the same, the handles must differ in something else, or the calls on `first`
  // below would reach the new voice.
  EXPECT_EQ(second.slot, first.slot) << "the finished voice's slot is reused";
  device().Stop(first);
  device().SetGain(first, 0.0f);
  EXPECT_TRUE(device().IsPlaying(second)) << "a stale handle reaches nothing";

  device().SetMuted(true);
  const std::size_t from = Now();
  app().RunSeconds(0.3);
  // Muting the mix silences it without stopping anything, so the voice still counts as playing
  // while the output is exactly zero.
  EXPECT_TRUE(device().IsPlaying(second));
  EXPECT_EQ(Heard().Peak(from, Now()), 0.0);
}

TEST_F(AudioMix, MoreVoicesThanTheDeviceHasPlayNothingExtra) {
  const AudioClipPtr tone = ToneClip(441, 1.0, 0, 0.01);
  int started = 0;
  // A handle tests as false when no voice was free. The five extra starts must fail and not push
  // out voices that already play.
  for (int i = 0; i < AudioDevice::kMaxVoices + 5; ++i) started += device().Start(tone, {}) ? 1 : 0;
  EXPECT_EQ(started, AudioDevice::kMaxVoices);
  EXPECT_FALSE(device().Start(AudioClip::FromSamples("empty", 1, 44100, {}), {})) << "an empty clip has nothing to play";
  app().RunSeconds(1.2);
  EXPECT_EQ(device().PlayingCount(), 0);
}

// ---- voices nobody hears ---------------------------------------------------------------

TEST(AudioSampleConversion, RoundsHalfAwayFromZeroLikeLround) {
  // Every half step of the output and the floats beside it, where a cheaper rounding slips.
  for (int k = -32768; k <= 32767; ++k) {
    // The midpoint between the outputs k and k + 1, where rounding changes its answer. At both
    // ends of the range the midpoint lies outside -1 to 1 and is clamped.
    float v = static_cast<float>((k + 0.5) / 32767.0);
    // Steps back two floats so that the loop below covers five neighbours: two under the midpoint,
    // the nearest float to it and two above.
    for (int i = 0; i < 2; ++i) v = std::nextafter(v, -2.0f);
    for (int i = 0; i < 5; ++i, v = std::nextafter(v, 2.0f)) {
      const auto expected = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
      ASSERT_EQ(MixSampleToInt16(v), expected) << "v = " << v;
    }
  }
  // The last value lies just under half an output step. Adding 0.5 in float and cutting off the
  // fraction can round such a value up to 1, while lround gives 0.
  for (const float v : {0.0f, -0.0f, 1.0f, -1.0f, 3.0f, -7.5f, 0.49999997f / 32767.0f})
    EXPECT_EQ(MixSampleToInt16(v), static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f))) << v;
}

// The output frame, counted from the start, after which the voice no longer plays; -1 when
// it still plays after `frames`. Advances one output frame at a time.
struct VoiceRun {
  int clipRate = AudioDevice::kSampleRate;
  double seconds = 0.05;
  float pitch = 1.0f;
  float laterPitch = 0.0f;  // set after a third of the frames when above zero
  bool loop = false;
};

// Runs the same voice with a capture, where it is really mixed, or without one, where the device
// only keeps its time. Comparing the two results shows whether the timekeeping agrees with the mix
// to the frame.
long FrameTheVoiceEnds(bool heard, const VoiceRun& run, long frames) {
  AudioDevice device(AudioConfig{.preferLoopback = true});
  if (heard) device.CaptureToMemory();
  // The samples' values do not matter, only their count. With the defaults that is 0.05 seconds at
  // the device's rate.
  std::vector<std::int16_t> samples(static_cast<std::size_t>(run.seconds * run.clipRate), 1000);
  const auto clip = AudioClip::FromSamples("flat", 1, run.clipRate, std::move(samples));
  const VoiceId voice = device.Start(clip, {.loop = run.loop, .pitch = run.pitch});
  for (long frame = 1; frame <= frames; ++frame) {
    device.Advance(1.0 / AudioDevice::kSampleRate);
    // Retunes at a fixed frame, so both kinds of run change at the same point. With 6000 frames it
    // happens after frame 2000: at pitch 0.5 about 1000 of 2205 samples are used, and the
    // remaining 1205 take some 600 frames at 2.0.
    if (frame == frames / 3 && run.laterPitch > 0) device.SetPitch(voice, run.laterPitch);
    if (!device.IsPlaying(voice)) return frame;
  }
  return -1;
}

TEST(AudioUnheard, VoicesEndOnTheFrameTheMixWouldEndThem) {
  struct Case {
    const char* name;
    VoiceRun run;
  };
  const Case cases[] = {
      {"the device's own rate", {}},
      {"half the device's rate", {.clipRate = 22050}},
      {"an odd pitch", {.pitch = 1.37f}},
      {"a rate and a pitch that do not divide", {.clipRate = 32000, .pitch = 0.81f}},
      {"retuned while playing", {.pitch = 0.5f, .laterPitch = 2.0f}},
      {"a pitch below the smallest one", {.seconds = 0.0005, .pitch = 0.0f}},
      {"a loop plays on", {.seconds = 0.01, .loop = true}},
  };
  // Has to be longer than every case that is meant to end, as a voice that outlasts it returns -1
  // just like a loop.
  constexpr long kFrames = 6000;
  for (const auto& c : cases) {
    const long mixed = FrameTheVoiceEnds(true, c.run, kFrames);
    EXPECT_EQ(FrameTheVoiceEnds(false, c.run, kFrames), mixed) << c.name;
    // Guards the comparison above: two runs that both returned -1 would agree without having
    // tested an ending.
    EXPECT_EQ(mixed < 0, c.run.loop) << c.name << ": the case tests what it says";
  }
}

TEST(AudioUnheard, ACaptureStartedLaterHearsTheVoicesWhereTheyAre) {
  AudioDevice device(AudioConfig{.preferLoopback = true});
  // Half a second of tone, then half of silence, looping.
  const VoiceId voice = device.Start(ToneClip(441, 0.5, 0.5), {.loop = true});
  for (int i = 0; i < 42; ++i) device.Advance(1.0 / 60);  // 0.7 s: in the silent half
  EXPECT_TRUE(device.IsPlaying(voice));
  EXPECT_TRUE(device.captured().empty()) << "nothing is kept before a capture";
  device.CaptureToMemory();
  for (int i = 0; i < 30; ++i) device.Advance(1.0 / 60);
  const Mix heard(device.captured());
  // Stops the test if the capture is too short, since the windows below reach up to 0.49 seconds.
  ASSERT_GE(heard.frames(), FrameAt(0.49));
  // The capture starts 0.7 seconds into a loop of 1.0, so the silence lasts another 0.3 seconds.
  // The windows stop at 0.28 and begin at 0.32 to stay clear of that edge.
  EXPECT_LT(heard.Peak(0, FrameAt(0.28)), 0.01) << "the loop went on from its silent half, not from the start";
  EXPECT_GT(heard.Tone(FrameAt(0.32), FrameAt(0.49), 441), 0.2) << "and reached its tone again";
}

TEST(AudioUnheard, AGameWithoutCaptureEndsItsSoundsOnTime) {
  test::HeadlessApp app;
  auto* source = app.app.scene().CreateObject("speaker").AddComponent<AudioSource>();
  source->SetClip(ToneClip(441, 0.3));
  source->SetLoop(true);
  source->Play();
  source->PlayOneShot(ToneClip(600, 0.2));
  // The one-shot lasts 0.2 seconds: it still plays here at 0.15 and has ended by 0.25, while the
  // loop goes on past its own 0.3.
  app.app.RunSeconds(0.15);
  EXPECT_EQ(app.app.audio().PlayingCount(), 2);
  app.app.RunSeconds(0.1);
  EXPECT_EQ(app.app.audio().PlayingCount(), 1) << "the one-shot has ended";
  app.app.RunSeconds(1.0);
  EXPECT_TRUE(source->isPlaying()) << "the loop plays on";
  EXPECT_TRUE(app.app.audio().captured().empty());
}

// A held voice keeps its clip encoded until someone can hear it, then sounds at once.
TEST(AudioUnheard, AVoiceNobodyHearsLeavesItsClipUndecodedUntilItIsHeard) {
  struct Case {
    const char* name;
    AudioConfig config;
    bool capture;
    float gain;
    // Removes the one cause that keeps the voice from being heard in this case, and nothing else.
    std::function<void(AudioDevice&, VoiceId)> makeHeard;
  };
  const Case cases[] = {
      {"no listener", {.preferLoopback = true}, false, 1.0f, [](AudioDevice& d, VoiceId) { d.CaptureToMemory(); }},
      {"the whole mix muted", {.preferLoopback = true, .mute = true}, true, 1.0f,
       [](AudioDevice& d, VoiceId) { d.SetMuted(false); }},
      {"the voice at gain zero", {.preferLoopback = true}, true, 0.0f,
       [](AudioDevice& d, VoiceId v) { d.SetGain(v, 0.8f); }},
  };
  const std::string music = AssetDirectory() + "/audio/BGM/BGM.ogg";
  for (const auto& c : cases) {
    AudioDevice device(c.config);
    // The first case leaves the capture out, because the missing listener is its cause of silence
    // and starting the capture is what ends it.
    if (c.capture) device.CaptureToMemory();
    std::string error;
    const auto clip = AudioClip::LoadFile(music, &error);
    ASSERT_TRUE(clip) << error;
    const VoiceId voice = device.Start(clip, {.loop = true, .gain = c.gain});
    for (int i = 0; i < 30; ++i) device.Advance(1.0 / 60);
    EXPECT_TRUE(device.IsPlaying(voice)) << c.name;
    EXPECT_TRUE(clip->decodePending()) << c.name << ": nobody hears it yet";
    c.makeHeard(device, voice);
    // Checked before the device advances again, so the change that makes the voice audible must
    // itself bring about the decode.
    EXPECT_FALSE(clip->decodePending()) << c.name;
    // Listens only from this point on, so that the peak comes from after the change.
    const std::size_t from = device.captured().size() / 2;
    for (int i = 0; i < 30; ++i) device.Advance(1.0 / 60);
    EXPECT_GT(Mix(device.captured()).Peak(from, device.captured().size() / 2), 0.01) << c.name << ": it is heard now";
  }
}

// OpenAL's context alone holds megabytes of voice state, so no output is opened for voices
// nobody can hear; they still keep their time and end when the mix would end them.
TEST(AudioUnheard, NoOutputOpensForVoicesNobodyCanHear) {
  struct Case {
    const char* name;
    AudioConfig config;
    float gain;
  };
  const Case cases[] = {
      {"a run without a window or a capture", {.preferLoopback = true}, 1.0f},
      {"a window with the whole mix muted", {.mute = true}, 1.0f},
      {"a window and a voice at gain zero", {}, 0.0f},
  };
  for (const auto& c : cases) {
    AudioDevice device(c.config);
    const VoiceId voice = device.Start(ToneClip(441, 0.1), {.gain = c.gain});
    // A valid handle is given out although no output is open, because the device tracks the
    // voice's time by itself.
    ASSERT_TRUE(voice) << c.name;
    // Three frames are 0.05 seconds, half of the clip. The six after them bring the time to 0.15,
    // past its end at 0.1.
    for (int i = 0; i < 3; ++i) device.Advance(1.0 / 60);
    EXPECT_TRUE(device.IsPlaying(voice)) << c.name;
    EXPECT_FALSE(device.isOpen()) << c.name;
    for (int i = 0; i < 6; ++i) device.Advance(1.0 / 60);
    EXPECT_FALSE(device.IsPlaying(voice)) << c.name << ": it ended on time without an output";
    EXPECT_FALSE(device.isOpen()) << c.name;
  }
}

TEST(AudioUnheard, ACaptureOpensTheMixAndHearsAVoiceStartedBeforeIt) {
  AudioDevice device(AudioConfig{.preferLoopback = true});
  const VoiceId voice = device.Start(ToneClip(441, 1.0), {.loop = true});
  device.Advance(1.0 / 60);
  // Without this the checks below could not tell whether the capture opened the mix or whether it
  // had been open from the start.
  ASSERT_FALSE(device.isOpen());
  device.CaptureToMemory();
  EXPECT_TRUE(device.isOpen());
  EXPECT_TRUE(device.mixesInMemory());
  for (int i = 0; i < 20; ++i) device.Advance(1.0 / 60);
  EXPECT_TRUE(device.IsPlaying(voice));
  // The clip has no silent part, so the whole capture can be measured from its first frame.
  EXPECT_GT(Mix(device.captured()).Tone(0, device.captured().size() / 2, 441), 0.2);
}

TEST_F(AudioMix, ASourceMutedBeforeItPlaysIsHeardFromWhereItHasGotTo) {
  AudioSource& source = Source();
  source.SetClip(ToneClip(441, 1.0, 1.0));
  source.SetLoop(true);
  // Muted before Play, so the voice has never been heard when it is unmuted. The test that mutes a
  // voice after starting it covers the other order.
  source.SetMute(true);
  source.Play();
  app().RunSeconds(1.2);  // into the loop's silent half
  EXPECT_TRUE(source.isPlaying());
  source.SetMute(false);
  const std::size_t from = Now();
  app().RunSeconds(0.5);
  // This window covers 1.2 to 1.7 seconds of the loop, which is silent. A voice that started only
  // when unmuted would sound its tone here.
  EXPECT_LT(Heard().Peak(from, Now()), 0.01) << "the loop sounds where it has got to, not from its start";
  const std::size_t later = Now();
  app().RunSeconds(0.6);
  // `later` is at 1.7 seconds and the loop wraps at 2.0, so 0.4 seconds on the voice is at 2.1,
  // well inside the tone.
  EXPECT_GT(Heard().Tone(later + FrameAt(0.4), Now(), 441), 0.2) << "and reaches its tone again";
}

TEST(AudioCapture, TheRunIsWrittenToAWaveFileThatTheMuteFlagSilences) {
  const std::string dir = test::TestDataDir("audio-capture");
  for (const bool mute : {false, true}) {
    const std::string path = dir + (mute ? "/muted.wav" : "/heard.wav");
    {
      AppConfig config = test::HeadlessConfig();
      config.audioCapturePath = path;
      config.mute = mute;
      // The application lives only in this block and is destroyed before the file is read back, so
      // the capture is finished by then.
      Application app(config);
      app.RunFrames(30);  // half a second of silence first
      auto* source = app.scene().CreateObject("speaker").AddComponent<AudioSource>();
      // Starts at 0.5 seconds and lasts 0.25, so the tone window used below, 0.52 to 0.72, lies
      // inside it with a margin at both ends.
      source->PlayOneShot(ToneClip(441, 0.25));
      app.RunFrames(30);
    }
    std::string error;
    const auto heard = AudioClip::LoadFile(path, &error);
    ASSERT_TRUE(heard) << error;
    EXPECT_EQ(heard->channels(), 2);
    EXPECT_EQ(heard->sampleRate(), AudioDevice::kSampleRate);
    // 60 frames at 60 Hz make one second. The muted run must have this length as well: muting
    // writes silence and does not leave time out.
    EXPECT_NEAR(heard->length(), 1.0, 0.01) << "every frame of the run, silence included";
    const Mix mix(heard->samples());
    EXPECT_EQ(mix.Peak(0, FrameAt(0.49)), 0.0);
    if (mute)
      EXPECT_EQ(mix.Peak(0, mix.frames()), 0.0) << "--mute silences everything";
    else
      EXPECT_GT(mix.Tone(FrameAt(0.52), FrameAt(0.72), 441), 0.2);
  }
}

TEST(AudioCapture, AnUnwritableCaptureIsReportedAndTheGamePlaysOn) {
  AppConfig config = test::HeadlessConfig();
  // The parent folder does not exist, so the file cannot be created. The game is expected to log
  // that and carry on.
  config.audioCapturePath = "/nonexistent-folder/heard.wav";
  Application app(config);
  auto* source = app.scene().CreateObject("speaker").AddComponent<AudioSource>();
  source->PlayOneShot(ToneClip(441, 0.1));
  app.RunFrames(10);
  EXPECT_TRUE(log::Contains("The sound capture /nonexistent-folder/heard.wav cannot be written"));
  EXPECT_TRUE(app.audio().mixesInMemory()) << "the mix runs on without its file";
}

// ---- finding the data ------------------------------------------------------------------

TEST(AssetDirectoryLookup, TheMarkedFolderNextToTheExecutableWins) {
  namespace fs = std::filesystem;
  const fs::path root = test::TestDataDir("asset-lookup");
  fs::create_directories(root / "usr/bin");
  fs::create_directories(root / "usr/share/velto");
  fs::create_directories(root / "usr/assets");  // no marker: not the game's data
  std::ofstream(root / "usr/share/velto" / kAssetMarker) << "x";
  const auto candidates = AssetDirectoryCandidates((root / "usr/bin").string());
  ASSERT_EQ(candidates.size(), 3u);
  // usr/assets exists and comes earlier in the list, but a folder without the marker is passed
  // over.
  EXPECT_EQ(FindAssetDirectory(candidates), (root / "usr/share/velto").string());
  // The list of candidates stays the same and only the marker is added, so the new answer comes
  // from the files on disk and the order of the list.
  std::ofstream(root / "usr/assets" / kAssetMarker) << "x";
  EXPECT_EQ(FindAssetDirectory(candidates), (root / "usr/assets").string()) << "the build tree's layout comes first";
  EXPECT_EQ(FindAssetDirectory(AssetDirectoryCandidates((root / "nowhere").string())), "");
}

}  // namespace
}  // namespace velto
