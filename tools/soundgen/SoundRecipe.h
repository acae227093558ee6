#pragma once
// SoundRecipe: the text a clip of the game is made from, and its rendering.
// Format: one statement per line, a word starting with '#' starts a comment, words are separated by spaces,
// options are key=value. Times are in beats (`tempo` beats a minute, 60 by default, so a
// beat is a second unless told otherwise).
//   clip NAME                 the clip's name
//   length BEATS              the clip's length; for a loop, the loop's length
//   loop on|off               a loop folds what rings past its end onto its start
//   tempo BPM
//   gain DB                   the peak level after mixing (default -1 dBFS)
//   reverb mix=M time=S       a small room behind the whole mix
//   voice NAME ... end        an instrument, with these lines inside:
//     osc WAVE ratio= level= detune=CENTS   WAVE: sine triangle square saw noise
//     env a= d= s= r=                        seconds, sustain level 0..1
//     sweep semis= time=                     the pitch starts off by semis and glides home
//     lowpass HZ [to=HZ time=S q=Q] / highpass HZ [...] / bandpass HZ [...]
//     vibrato rate=HZ depth=CENTS
//     fm ratio= index= decay=S               a sine modulating every oscillator's phase
//   note VOICE at= len= pitch=P vel=         P: a name such as C4, F#5, Bb2, or Hz
//   seq VOICE start= step= len= vel= repeat= every= : TOKENS
//        a token per step: a pitch, pitches joined by '+' (a chord), '.' a rest,
//        '-' holds the previous note one more step
//   scatter VOICE count= from= to= pitch=P..P len=A..B vel=A..B seed=
//        notes at random times and pitches, the same every run for a seed
// Errors name the line and what is wrong with it; nothing is rendered from a bad recipe.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace soundgen {

enum class Wave { Sine, Triangle, Square, Saw, Noise };
enum class FilterKind { None, Lowpass, Highpass, Bandpass };

struct Oscillator {
  Wave wave = Wave::Sine;
  double ratio = 1, level = 1, detuneCents = 0;
};

struct Filter {
  FilterKind kind = FilterKind::None;
  double from = 1000, to = 1000, time = 0, q = 0.707;
};

struct Voice {
  std::string name;
  std::vector<Oscillator> oscillators;
  double attack = 0.005, decay = 0.1, sustain = 1.0, release = 0.05;
  double sweepSemis = 0, sweepTime = 0;
  double vibratoRate = 0, vibratoCents = 0;
  double fmRatio = 0, fmIndex = 0, fmDecay = 0;
  std::vector<Filter> filters;
};

struct Note {
  int voice = 0;
  double at = 0, length = 0;  // seconds
  double frequency = 440, velocity = 1;
};

struct Recipe {
  std::string name;
  double length = 1;  // seconds
  bool loop = false;
  double tempo = 60;
  double gainDb = -1;
  double reverbMix = 0, reverbTime = 0;
  std::vector<Voice> voices;
  std::vector<Note> notes;
};

struct ParseResult {
  std::optional<Recipe> recipe;
  std::string error;  // "line N: ..." when recipe is empty
};

ParseResult ParseRecipe(const std::string& text);
// Frequency of a pitch name ("A4" = 440, "C#3", "Bb2") or a number in Hz.
std::optional<double> ParsePitch(const std::string& text);
// Mono samples in [-1, 1] at `rate`, peak at the recipe's gain.
std::vector<float> Render(const Recipe& recipe, int rate);

}  // namespace soundgen
