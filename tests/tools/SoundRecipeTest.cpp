// The sound generator's recipes, and the clips the game ships that are made from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "SoundRecipe.h"
#include "platform/AssetDirectory.h"
#include "platform/AudioClip.h"

namespace soundgen {
namespace {

// Checks recipe text and finished sound files from both ends. The SoundRecipe tests feed small
// recipe strings to ParseRecipe and ParsePitch, and one carries the parsed recipe on through
// Render to look at its samples. The GameSounds tests take no recipe: they load the .ogg files
// from the asset directory, so those must be in place before the tests run. Their limits on level,
// length and edges apply to the decoded 16-bit samples.
constexpr const char* kVoice = "voice v\n  osc sine\nend\n";

std::string WithVoice(const std::string& body) { return std::string("clip t\n") + kVoice + body; }

TEST(SoundRecipe, MistakesNameTheirLineAndRenderNothing) {
  struct Case {
    std::string text;
    const char* error;
  };
  const Case cases[] = {
      {"clip t\nbeep 3\n", "line 2: cannot read 'beep'"},
      {"clip t\nvoice v\n  osc sine\n", "voice 'v' has no 'end'"},
      {"clip t\nvoice v\nend\n", "line 3: voice 'v' has no oscillator"},
      {"clip t\nvoice v\n  osc buzz\nend\n", "line 3: unknown wave 'buzz'"},
      {WithVoice("note w at=0\n"), "line 5: no voice named 'w'"},
      {WithVoice("note v at=zero\n"), "line 5: at is not a number: 'zero'"},
      {WithVoice("note v at=0 vel=9\n"), "line 5: vel must be between"},
      {WithVoice("note v at=0 pitch=H4\n"), "line 5: not a pitch: 'H4'"},
      {WithVoice("note v at=0 colour=red\n"), "line 5: unknown option 'colour'"},
      {WithVoice("note v at=0\ntempo 120\n"), "line 6: tempo must come before the notes"},
      {WithVoice("seq v step=1 C4 E4\n"), "line 5: 'seq' needs ':'"},
      {WithVoice("scatter v count=3 len=0.2..0.1\n"), "len must be a positive span"},
      {WithVoice("length 5000\nnote v\n"), "line 5: a clip longer than 10 minutes"},
      {std::string("clip t\n") + kVoice + kVoice, "line 5: voice 'v' is defined twice"},
      {WithVoice(""), "no notes"},
      {std::string(kVoice) + "note v\n", "no 'clip' name"},
  };
  for (const auto& c : cases) {
    const auto result = ParseRecipe(c.text);
    EXPECT_FALSE(result.recipe) << c.text;
    // A substring match, so a case can leave out the line number or the exact bounds, as "vel must
    // be between" does.
    EXPECT_NE(result.error.find(c.error), std::string::npos) << "got: " << result.error;
  }
}

TEST(SoundRecipe, PitchNames) {
  // Equal temperament from A4 = 440: C4 lies nine semitones below, 440 * 2^(-9/12) = 261.626.
  // Lower-case letters and plain numbers in hertz are accepted too.
  const std::pair<const char*, double> good[] = {{"A4", 440}, {"C4", 261.626}, {"F#5", 739.989}, {"Bb2", 116.541},
                                                 {"a3", 220}, {"1000", 1000}};
  for (const auto& [name, hz] : good) {
    ASSERT_TRUE(ParsePitch(name)) << name;
    EXPECT_NEAR(*ParsePitch(name), hz, 0.01) << name;
  }
  // The numbers 0 and 30000 must fail although 1000 passes, so plain frequencies have a range as
  // well.
  for (const char* bad : {"", "H2", "C", "C10", "C#", "0", "30000", "4A"}) EXPECT_FALSE(ParsePitch(bad)) << bad;
}

TEST(SoundRecipe, SequencesHoldRestRepeatAndCountInBeats) {
  const auto result = ParseRecipe(WithVoice("tempo 120\nseq v start=1 step=0.5 repeat=2 every=4 : C4 - . E4+G4\n"));
  ASSERT_TRUE(result.recipe) << result.error;
  const auto& notes = result.recipe->notes;
  // Fatal, because the lines below index into the notes.
  ASSERT_EQ(notes.size(), 6u);  // C4 held, then a two-note chord, twice
  EXPECT_DOUBLE_EQ(notes[0].at, 0.5);      // beat 1 at 120 a minute
  EXPECT_DOUBLE_EQ(notes[0].length, 0.5);  // two steps of a quarter second
  // The chord is the fourth step, after the hold and the rest: 0.5 + 3 * 0.25 = 1.25 s.
  EXPECT_DOUBLE_EQ(notes[1].at, 1.25);
  EXPECT_DOUBLE_EQ(notes[1].at, notes[2].at);
  // The repeat comes four beats, or 2 s, after the first pass: 0.5 + 2 = 2.5 s.
  EXPECT_DOUBLE_EQ(notes[3].at, 2.5);
}

TEST(SoundRecipe, ALoopFoldsItsTailOntoItsStartWithoutASeam) {
  const auto result = ParseRecipe(
      "clip t\nlength 1\nloop on\ngain -6\nvoice v\n  osc saw\n  lowpass 2000\n  env a=0.01 d=0 s=1 r=0.5\nend\n"
      "note v at=0.7 len=0.6 pitch=A3\n");
  ASSERT_TRUE(result.recipe) << result.error;
  const auto samples = Render(*result.recipe, 8000);
  // One second at 8000 Hz: the ringing tail must not lengthen the clip.
  ASSERT_EQ(samples.size(), 8000u);
  double peak = 0, largestStep = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) largestStep = std::max(largestStep, double(std::abs(samples[i] - samples[i - 1])));
  for (float s : samples) peak = std::max(peak, double(std::abs(s)));
  // A gain of -6 dB is a peak of about 0.501.
  EXPECT_NEAR(peak, std::pow(10.0, -6 / 20.0), 1e-4);
  // Sample 100 is 12.5 ms in, long before the note starts at 0.7 s. The note is held to 1.3 s and
  // released until 1.8 s, so only the tail folded past 1 s can sound here.
  EXPECT_GT(std::abs(samples[100]), 0.01f) << "the note rings on at the loop's start";
  EXPECT_LE(std::abs(samples.front() - samples.back()), largestStep) << "no jump where the loop joins";
}

// The clips of the game, as the build rendered them.
velto::AudioClipPtr GameClip(const std::string& name) {
  std::string error;
  auto clip = velto::AudioClip::LoadFile(velto::AssetDirectory() + "/audio/" + name + ".ogg", &error);
  // Not fatal, so a clip that fails to load comes back null; callers skip it and go on to the next
  // name.
  EXPECT_TRUE(clip) << name << ": " << error;
  return clip;
}

double Peak(const velto::AudioClip& clip, std::size_t from, std::size_t to) {
  int peak = 0;
  for (std::size_t i = from; i < std::min(to, clip.samples().size()); ++i) peak = std::max(peak, std::abs(int(clip.samples()[i])));
  // Full negative scale, -32768, gives exactly 1.0; an empty range gives 0.
  return peak / 32768.0;
}

TEST(GameSounds, EffectsAreShortAudibleMonoAndUnclipped) {
  for (const char* name : {"Accept", "Buy", "Coin", "Decline", "Win", "Lose", "Ball_Collide", "Finish_Hole_01", "Merge",
                           "Spike", "Upgrade", "Finish_Cheer", "Random", "GetSkin", "Splash", "Launchpad", "Notification"}) {
    const auto clip = GameClip(std::string("SFX/") + name);
    if (!clip) continue;
    EXPECT_EQ(clip->channels(), 1) << name;
    EXPECT_LT(clip->length(), 4.0) << name;
    const double peak = Peak(*clip, 0, clip->samples().size());
    EXPECT_GT(peak, 0.4) << name << " is too quiet beside the others";
    EXPECT_LT(peak, 0.999) << name << " clips";
    EXPECT_LT(Peak(*clip, clip->samples().size() - 20, clip->samples().size()), 0.02) << name << " ends in a click";
  }
}

TEST(GameSounds, MusicAndAmbienceLoopWithoutASeam) {
  for (const auto& [name, minimum] : {std::pair{"BGM/BGM", 60.0}, std::pair{"BGM/WaterStream_Loop", 8.0}}) {
    const auto clip = GameClip(name);
    if (!clip) continue;
    EXPECT_GE(clip->length(), minimum) << name;
    // Across the join the wave moves no more than it does in the 10 ms on either side.
    const auto& s = clip->samples();
    const std::size_t near = 441;
    // Starts at 1 so that flat edges still allow a step of 2 at the join.
    int localStep = 1;
    // Walks inwards from both ends at once and never compares across the join, which is measured
    // separately below.
    for (std::size_t i = 1; i < near; ++i)
      localStep = std::max({localStep, std::abs(s[i] - s[i - 1]), std::abs(s[s.size() - i] - s[s.size() - i - 1])});
    EXPECT_LE(std::abs(s.front() - s.back()), 2 * localStep) << name << " jumps where it loops";
    EXPECT_GT(Peak(*clip, 0, 4410), 0.02) << name << " starts from silence, so the loop would gap";
    EXPECT_GT(Peak(*clip, s.size() - 4410, s.size()), 0.02) << name << " fades out, so the loop would gap";
  }
}

}  // namespace
}  // namespace soundgen
