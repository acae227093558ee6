/*
 * Turns the text of a sound recipe into audio samples in two stages. Parsing reads the text line
 * by line into a Recipe, with times converted from beats to seconds, and stops at the first error,
 * which comes back as a message. Rendering adds the notes one after another into a single mix of
 * doubles, then runs reverb, a high-pass, the end fade and peak scaling over the whole mix. A
 * voice must be closed with 'end' before a note can name it, and the tempo must be set before the
 * first note.
 */
#include "SoundRecipe.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <random>
#include <sstream>

namespace soundgen {

namespace {

constexpr double kTau = 2 * std::numbers::pi;

// Thrown by the parsing helpers without a position; Run puts the line number in front and
// ParseRecipe turns it into the returned message.
struct LineError {
  std::string what;
};

// A '#' opens a comment at the start of a word only, so F#5 stays a pitch.
std::size_t CommentStart(const std::string& line) {
  for (std::size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) return i;
  // With no comment the whole length comes back, so the caller's resize leaves the line as it is.
  return line.size();
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Accepts the text only if stod used all of it: "1.5x" stops after three of four characters and is
// refused. The isfinite test is needed because stod also reads "inf" and "nan". Exceptions from
// stod are swallowed so that they end in the same LineError.
double Number(const std::string& text, const std::string& what) {
  try {
    std::size_t used = 0;
    const double v = std::stod(text, &used);
    if (used == text.size() && std::isfinite(v)) return v;
  } catch (const std::exception&) {
  }
  throw LineError{what + " is not a number: '" + text + "'"};
}

double InRange(double v, double lo, double hi, const std::string& what) {
  if (v < lo || v > hi) throw LineError{what + " must be between " + std::to_string(lo) + " and " + std::to_string(hi)};
  return v;
}

// key=value options after the first words of a statement.
class Options {
 public:
  // A key given twice keeps its last value. An empty value, as in "at=", passes here and fails
  // later when it is read as a number.
  Options(const std::vector<std::string>& words, std::size_t from) {
    for (std::size_t i = from; i < words.size(); ++i) {
      const auto eq = words[i].find('=');
      if (eq == std::string::npos || eq == 0) throw LineError{"expected key=value, found '" + words[i] + "'"};
      values_[words[i].substr(0, eq)] = words[i].substr(eq + 1);
    }
  }
  // Removes the key it reads, which is how ExpectNoMore can tell unknown options from known ones.
  // A second Get for the same key would return the fallback. The fallback itself is not checked
  // against the range.
  double Get(const std::string& key, double fallback, double lo, double hi) {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const double v = InRange(Number(it->second, key), lo, hi, key);
    values_.erase(it);
    return v;
  }
  std::optional<std::string> Text(const std::string& key) {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    std::string v = it->second;
    values_.erase(it);
    return v;
  }
  // Call it after the last Get or Text of a statement; an option still unread by then is reported
  // as unknown.
  void ExpectNoMore() const {
    if (!values_.empty()) throw LineError{"unknown option '" + values_.begin()->first + "'"};
  }

 private:
  std::map<std::string, std::string> values_;
};

double Frequency(const std::string& text) {
  if (auto f = ParsePitch(text)) return *f;
  throw LineError{"not a pitch: '" + text + "'"};
}

// "A..B" or a single value.
std::pair<std::string, std::string> Span(const std::string& text) {
  // Splits at the first "..", so "0.1..0.5" gives "0.1" and "0.5". A single value becomes both
  // ends, a span of zero width.
  const auto dots = text.find("..");
  if (dots == std::string::npos) return {text, text};
  return {text.substr(0, dots), text.substr(dots + 2)};
}

Wave WaveNamed(const std::string& name) {
  static const std::map<std::string, Wave> waves = {{"sine", Wave::Sine}, {"triangle", Wave::Triangle},
                                                    {"square", Wave::Square}, {"saw", Wave::Saw}, {"noise", Wave::Noise}};
  auto it = waves.find(name);
  if (it == waves.end()) throw LineError{"unknown wave '" + name + "'"};
  return it->second;
}

// Holds the state of one parse, so each text needs a new Parser. Statements append to recipe_,
// while voice_ is set between 'voice' and 'end'.
class Parser {
 public:
  Recipe Run(const std::string& text) {
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      ++number;
      line.resize(CommentStart(line));
      const auto words = Words(line);
      if (words.empty()) continue;
      try {
        Statement(words);
      } catch (const LineError& e) {
        throw LineError{"line " + std::to_string(number) + ": " + e.what};
      }
    }
    // These checks need the whole text and stand outside the loop, so their messages carry no line
    // number.
    if (voice_) throw LineError{"voice '" + voice_->name + "' has no 'end'"};
    if (recipe_.name.empty()) throw LineError{"no 'clip' name"};
    if (recipe_.notes.empty()) throw LineError{"no notes: the clip would be silent"};
    return recipe_;
  }

 private:
  // Uses the tempo known at the time of the call: at 120, two beats are one second. Values already
  // converted are not rescaled, which is why Statement refuses a tempo after notes, and why a
  // tempo meant to apply to the length has to stand above it.
  double Seconds(double beats) const { return beats * 60.0 / recipe_.tempo; }

  void Statement(const std::vector<std::string>& w) {
    const std::string& op = w[0];
    // An open voice takes all lines up to its 'end', so a note or tempo in between is an error.
    if (voice_) return VoiceStatement(w);
    if (op == "clip" && w.size() == 2) {
      recipe_.name = w[1];
    } else if (op == "length" && w.size() == 2) {
      recipe_.length = Seconds(InRange(Number(w[1], "length"), 0.01, 100000, "length"));
      // The range above is in beats; this limit is in seconds and depends on the tempo. At 120,
      // 1200 beats are just allowed.
      if (recipe_.length > 600) throw LineError{"a clip longer than 10 minutes"};
    } else if (op == "loop" && w.size() == 2 && (w[1] == "on" || w[1] == "off")) {
      recipe_.loop = w[1] == "on";
    } else if (op == "tempo" && w.size() == 2) {
      if (!recipe_.notes.empty()) throw LineError{"tempo must come before the notes"};
      recipe_.tempo = InRange(Number(w[1], "tempo"), 10, 400, "tempo");
    } else if (op == "gain" && w.size() == 2) {
      recipe_.gainDb = InRange(Number(w[1], "gain"), -60, 0, "gain");
    } else if (op == "reverb") {
      Options o(w, 1);
      recipe_.reverbMix = o.Get("mix", 0.2, 0, 1);
      recipe_.reverbTime = o.Get("time", 1.0, 0.05, 10);
      o.ExpectNoMore();
    } else if (op == "voice" && w.size() == 2) {
      if (FindVoice(w[1]) >= 0) throw LineError{"voice '" + w[1] + "' is defined twice"};
      voice_ = Voice{.name = w[1]};
    } else if (op == "note") {
      NoteStatement(w);
    } else if (op == "seq") {
      SeqStatement(w);
    } else if (op == "scatter") {
      ScatterStatement(w);
    } else {
      throw LineError{"cannot read '" + op + "' with " + std::to_string(w.size() - 1) + " words after it"};
    }
  }

  void VoiceStatement(const std::vector<std::string>& w) {
    Voice& v = *voice_;
    const std::string& op = w[0];
    if (op == "end" && w.size() == 1) {
      if (v.oscillators.empty()) throw LineError{"voice '" + v.name + "' has no oscillator"};
      // v refers into voice_, so the move has to come before the reset.
      recipe_.voices.push_back(std::move(v));
      voice_.reset();
    } else if (op == "osc" && w.size() >= 2) {
      Options o(w, 2);
      v.oscillators.push_back({WaveNamed(w[1]), o.Get("ratio", 1, 0.01, 64), o.Get("level", 1, 0, 4),
                               o.Get("detune", 0, -1200, 1200)});
      o.ExpectNoMore();
    } else if (op == "env") {
      Options o(w, 1);
      // Omitted keys keep the voice's present values, so a second 'env' line changes just what it
      // names; the other statements here fall back to fixed numbers.
      v.attack = o.Get("a", v.attack, 0, 60);
      v.decay = o.Get("d", v.decay, 0, 60);
      v.sustain = o.Get("s", v.sustain, 0, 1);
      v.release = o.Get("r", v.release, 0, 60);
      o.ExpectNoMore();
    } else if (op == "sweep") {
      Options o(w, 1);
      v.sweepSemis = o.Get("semis", 0, -96, 96);
      v.sweepTime = o.Get("time", 0.05, 0.0001, 60);
      o.ExpectNoMore();
    } else if (op == "vibrato") {
      Options o(w, 1);
      v.vibratoRate = o.Get("rate", 5, 0, 50);
      v.vibratoCents = o.Get("depth", 10, 0, 1200);
      o.ExpectNoMore();
    } else if (op == "fm") {
      Options o(w, 1);
      v.fmRatio = o.Get("ratio", 1, 0.01, 64);
      v.fmIndex = o.Get("index", 1, 0, 50);
      v.fmDecay = o.Get("decay", 0, 0, 60);
      o.ExpectNoMore();
    } else if ((op == "lowpass" || op == "highpass" || op == "bandpass") && w.size() >= 2) {
      Options o(w, 2);
      Filter f;
      f.kind = op == "lowpass" ? FilterKind::Lowpass : op == "highpass" ? FilterKind::Highpass : FilterKind::Bandpass;
      f.from = InRange(Number(w[1], "cutoff"), 10, 20000, "cutoff");
      // Without 'to' the cutoff stays constant. With 'to' but no time, Glide returns the target
      // from the first sample on.
      f.to = o.Get("to", f.from, 10, 20000);
      f.time = o.Get("time", 0, 0, 60);
      f.q = o.Get("q", 0.707, 0.1, 30);
      o.ExpectNoMore();
      v.filters.push_back(f);
    } else {
      throw LineError{"cannot read '" + op + "' inside voice '" + v.name + "'"};
    }
  }

  // Notes store the index found here. It stays valid because voices are only appended and
  // duplicate names are refused.
  int FindVoice(const std::string& name) const {
    for (std::size_t i = 0; i < recipe_.voices.size(); ++i)
      if (recipe_.voices[i].name == name) return static_cast<int>(i);
    return -1;
  }

  int VoiceIndex(const std::vector<std::string>& w) const {
    if (w.size() < 2) throw LineError{"'" + w[0] + "' needs a voice"};
    const int index = FindVoice(w[1]);
    if (index < 0) throw LineError{"no voice named '" + w[1] + "'"};
    return index;
  }

  // All note statements add through here, so the limit also stops a 'seq' or 'scatter' that
  // multiplies into too many notes.
  void Add(Note note) {
    if (recipe_.notes.size() >= 200000) throw LineError{"more than 200000 notes"};
    recipe_.notes.push_back(note);
  }

  void NoteStatement(const std::vector<std::string>& w) {
    const int voice = VoiceIndex(w);
    Options o(w, 2);
    const double at = Seconds(o.Get("at", 0, 0, 100000));
    const double len = Seconds(o.Get("len", 1, 0.0001, 100000));
    const auto pitch = o.Text("pitch");
    const double vel = o.Get("vel", 1, 0, 4);
    o.ExpectNoMore();
    // 440 stands in for a missing pitch; a noise oscillator does not use the pitch at all.
    Add({voice, at, len, pitch ? Frequency(*pitch) : 440.0, vel});
  }

  // Places the steps after a separate ":" word on a grid of beats, where "." is a rest and "-"
  // holds the note before it. With step=0.5, "C4 - . E4" plays C4 at 0 for 0.5 + 0.5 = 1 beat and
  // E4 at 1.5 for 0.5, and a repeat starts after 4 * 0.5 = 2 beats unless 'every' says otherwise.
  void SeqStatement(const std::vector<std::string>& w) {
    const int voice = VoiceIndex(w);
    const auto colon = std::find(w.begin(), w.end(), ":");
    if (colon == w.end()) throw LineError{"'seq' needs ':' before its steps"};
    Options o(std::vector<std::string>(w.begin(), colon), 2);
    const double start = o.Get("start", 0, 0, 100000);
    const double step = o.Get("step", 1, 0.001, 1000);
    const double len = o.Get("len", step, 0.001, 1000);  // of one step; held steps add a step each
    const double vel = o.Get("vel", 1, 0, 4);
    const int repeat = static_cast<int>(o.Get("repeat", 1, 1, 1000));
    const std::vector<std::string> tokens(colon + 1, w.end());
    // For an empty step list the fallback is 0, which Get does not check, so the clearer error
    // below is the one reported.
    const double every = o.Get("every", step * static_cast<double>(tokens.size()), 0.001, 100000);
    o.ExpectNoMore();
    if (tokens.empty()) throw LineError{"'seq' has no steps"};
    for (int r = 0; r < repeat; ++r) {
      for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string& t = tokens[i];
        // Also skips the "-" steps already counted into the note before them. One that follows a
        // rest or opens the list has nothing to hold and stays silent.
        if (t == "." || t == "-") continue;
        std::size_t held = 0;
        while (i + 1 + held < tokens.size() && tokens[i + 1 + held] == "-") ++held;
        const double at = start + r * every + static_cast<double>(i) * step;
        // "C4+E4+G4" becomes three notes with the same start, length and velocity.
        std::istringstream chord(t);
        for (std::string p; std::getline(chord, p, '+');)
          Add({voice, Seconds(at), Seconds(len + static_cast<double>(held) * step), Frequency(p), vel});
      }
    }
  }

  // Draws random notes between the given ends. The generator is seeded from the recipe, so
  // rendering the same text again with the same standard library gives the same notes.
  void ScatterStatement(const std::vector<std::string>& w) {
    const int voice = VoiceIndex(w);
    Options o(w, 2);
    const int count = static_cast<int>(o.Get("count", 10, 1, 100000));
    const double from = o.Get("from", 0, 0, 100000);
    // 'from' has to be read first: it is the lower limit of 'to' as well as the base of its
    // fallback.
    const double to = o.Get("to", from + 1, from, 100000);
    const auto [p0, p1] = Span(o.Text("pitch").value_or("440"));
    const auto [l0, l1] = Span(o.Text("len").value_or("0.1"));
    const auto [v0, v1] = Span(o.Text("vel").value_or("1"));
    std::mt19937 random(static_cast<std::uint32_t>(o.Get("seed", 1, 0, 4e9)));
    o.ExpectNoMore();
    // Pitches are drawn on a logarithmic scale, even in semitones: halfway between 220 and 880
    // lies 440, not 550.
    const double f0 = std::log2(Frequency(p0)), f1 = std::log2(Frequency(p1));
    const double lenLo = Number(l0, "len"), lenHi = Number(l1, "len");
    const double velLo = Number(v0, "vel"), velHi = Number(v1, "vel");
    if (lenLo <= 0 || lenHi < lenLo) throw LineError{"len must be a positive span"};
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < count; ++i) {
      // The four draws of a note share one generator, so adding, removing or reordering a draw
      // changes the notes of existing recipes.
      const double at = from + (to - from) * unit(random);
      const double f = std::exp2(f0 + (f1 - f0) * unit(random));
      const double len = lenLo + (lenHi - lenLo) * unit(random);
      const double vel = velLo + (velHi - velLo) * unit(random);
      Add({voice, Seconds(at), Seconds(len), f, vel});
    }
  }

  Recipe recipe_;
  std::optional<Voice> voice_;
};

// Topology-preserving state-variable filter; stable for every cutoff below Nyquist.
class StateVariableFilter {
 public:
  double Process(double x, double cutoff, double q, int rate, FilterKind kind) {
    // The tangent grows without bound towards half the sample rate, so the cutoff is capped at
    // 0.45 of the rate: 19845 Hz at 44100.
    const double g = std::tan(std::numbers::pi * std::min(cutoff, rate * 0.45) / rate);
    const double k = 1.0 / q;
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double v3 = x - ic2_;
    const double v1 = a1 * ic1_ + g * a1 * v3;
    const double v2 = ic2_ + g * v1;
    // The two integrator states carry over to the next sample, so a filter object belongs to one
    // signal and must see its samples in order. The cutoff may change from sample to sample.
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    switch (kind) {
      case FilterKind::Lowpass: return v2;
      case FilterKind::Highpass: return x - k * v1 - v2;
      case FilterKind::Bandpass: return v1;
      case FilterKind::None: break;
    }
    return x;
  }

 private:
  double ic1_ = 0, ic2_ = 0;
};

// Both ends must be above zero because the path is a ratio. From 2 to 1, half the time gives 2 *
// sqrt(0.5), about 1.41. A time of zero jumps to the target without dividing by it.
double Glide(double from, double to, double time, double t) {
  if (time <= 0 || t >= time) return to;
  return from * std::pow(to / from, t / time);  // even steps in pitch, as the ear hears them
}

// Level of a note at t seconds: a sine-shaped attack, an exponential decay towards the sustain
// level, then a cosine release from t = length on. An attack or decay of zero skips its branch,
// and so the division by it.
double Envelope(const Voice& v, double t, double length) {
  auto level = [&](double u) {
    if (u < v.attack) return std::sin(std::numbers::pi / 2 * u / v.attack);
    u -= v.attack;
    if (u < v.decay) return v.sustain + (1 - v.sustain) * std::exp(-5.0 * u / v.decay);
    // Holds the value the decay ends on, about 0.7 % of the way above sustain, so the level does
    // not step when the decay is over.
    return v.sustain + (1 - v.sustain) * std::exp(-5.0);
  };
  if (t < length) return level(t);
  const double released = t - length;
  if (v.release <= 0 || released >= v.release) return 0;
  // The release starts from the level actually reached, so a note shorter than its attack fades
  // out without a jump.
  return level(length) * std::cos(std::numbers::pi / 2 * released / v.release);
}

// polyBLEP: removes the step discontinuities that make naive square and saw waves alias.
double Blep(double phase, double dt) {
  // phase runs from 0 to 1 and dt is its advance per sample, so a correction is made just within
  // one sample of the wrap. For a saw at phase 0 it is -1, which lifts the sample from -1 to 0,
  // the middle of the jump.
  if (phase < dt) {
    const double x = phase / dt;
    return x + x - x * x - 1;
  }
  if (phase > 1 - dt) {
    const double x = (phase - 1) / dt;
    return x * x + x + x + 1;
  }
  return 0;
}

double WaveSample(Wave wave, double phase, double dt, std::minstd_rand& noise) {
  switch (wave) {
    case Wave::Sine: return std::sin(kTau * phase);
    case Wave::Triangle: return 1 - 4 * std::abs(phase - 0.5);
    case Wave::Saw: return 2 * phase - 1 - Blep(phase, dt);
    case Wave::Square: {
      // The square also falls at phase 0.5. Shifting by half a cycle moves that edge to the wrap,
      // where the same correction applies with the opposite sign.
      const double half = std::fmod(phase + 0.5, 1.0);
      return (phase < 0.5 ? 1 : -1) + Blep(phase, dt) - Blep(half, dt);
    }
    case Wave::Noise: return std::uniform_real_distribution<double>(-1, 1)(noise);
  }
  return 0;
}

// Adds one note to the mix without clearing what is there. Phases, filter states and the noise
// generator are local, so overlapping notes of one voice do not disturb each other.
void RenderNote(const Recipe& recipe, const Note& note, int rate, std::vector<double>& mix, std::uint32_t seed) {
  const Voice& v = recipe.voices[static_cast<std::size_t>(note.voice)];
  // The release comes after the note's length, so a note of 1 s with a release of 0.5 s renders
  // 1.5 s.
  const double total = note.length + v.release;
  const auto count = static_cast<std::size_t>(total * rate);
  const auto start = static_cast<std::size_t>(note.at * rate);
  std::vector<double> phases(v.oscillators.size(), 0.0);
  std::vector<StateVariableFilter> filters(v.filters.size());
  std::minstd_rand noise(seed);
  double fmPhase = 0;
  // The sweep starts at the offset and ends on the note's own pitch: 12 semitones start at twice
  // the frequency and glide down to it.
  const double sweepStart = std::exp2(v.sweepSemis / 12.0);
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / rate;
    double f = note.frequency * Glide(sweepStart, 1.0, v.sweepTime, t);
    if (v.vibratoCents > 0) f *= std::exp2(v.vibratoCents / 1200.0 * std::sin(kTau * v.vibratoRate * t));
    double pm = 0;
    if (v.fmIndex > 0) {
      const double index = v.fmDecay > 0 ? v.fmIndex * std::exp(-t / v.fmDecay) : v.fmIndex;
      // The index is in radians while phases count cycles, hence the division by kTau.
      pm = index * std::sin(kTau * fmPhase) / kTau;
      fmPhase = std::fmod(fmPhase + f * v.fmRatio / rate, 1.0);
    }
    double s = 0;
    for (std::size_t k = 0; k < phases.size(); ++k) {
      const Oscillator& o = v.oscillators[k];
      // Cycles per sample: 440 Hz at a rate of 44100 is about 0.00998, and a detune of 1200 cents
      // doubles it.
      const double dt = f * o.ratio * std::exp2(o.detuneCents / 1200.0) / rate;
      const double phase = std::fmod(phases[k] + pm + 1.0, 1.0);
      s += o.level * WaveSample(o.wave, phase, dt, noise);
      // The phase is accumulated, not computed from t, so it stays continuous while sweep and
      // vibrato change the frequency. The modulation pm is left out of the stored value.
      phases[k] = std::fmod(phases[k] + dt, 1.0);
    }
    // Filters run in series in the order of the recipe's lines, each on the output of the one
    // before.
    for (std::size_t k = 0; k < filters.size(); ++k) {
      const Filter& fl = v.filters[k];
      s = filters[k].Process(s, Glide(fl.from, fl.to, fl.time, t), fl.q, rate, fl.kind);
    }
    s *= Envelope(v, t, note.length) * note.velocity;
    std::size_t at = start + i;
    // In a loop the tail of a late note wraps round to the start of the clip; otherwise the check
    // below drops it. Render makes the mix at least one sample long, so the modulo has no zero
    // divisor.
    if (recipe.loop) at %= mix.size();
    if (at < mix.size()) mix[at] += s;
  }
}

// A small Schroeder room: four combs in parallel, two all-passes in series.
class Room {
 public:
  Room(int rate, double time) {
    for (double ms : {29.7, 37.1, 41.1, 43.7}) {
      // The feedback makes an echo fall to a thousandth after 'time' seconds: for 29.7 ms and 1 s
      // it is 0.001^0.0297, about 0.81 per pass. The rate must be high enough that the 1.7 ms line
      // below still holds a sample, since Feed reads line[at] and takes a modulo by the size.
      const auto n = static_cast<std::size_t>(ms * rate / 1000);
      combs_.push_back({std::vector<double>(n), 0, std::pow(0.001, ms / 1000 / time)});
    }
    for (double ms : {5.0, 1.7}) allpasses_.push_back({std::vector<double>(static_cast<std::size_t>(ms * rate / 1000)), 0, 0.7});
  }
  double Process(double x) {
    double y = 0;
    for (auto& c : combs_) y += c.Feed(x, false);
    // Averages the four combs, so their sum does not grow with their number.
    y *= 0.25;
    for (auto& a : allpasses_) y = a.Feed(y, true);
    return y;
  }

 private:
  struct Delay {
    std::vector<double> line;
    std::size_t at;
    double feedback;
    // Reads the oldest sample before overwriting it, which makes the delay exactly the length of
    // the line. As an all-pass with feedback 0.7, an input of 1 gives -0.7 at once and 0.51 one
    // line length later.
    double Feed(double x, bool allpass) {
      const double delayed = line[at];
      double out = delayed;
      if (allpass) {
        out = delayed - feedback * x;
        line[at] = x + feedback * out;
      } else {
        line[at] = x + delayed * feedback;
      }
      at = (at + 1) % line.size();
      return out;
    }
  };
  std::vector<Delay> combs_, allpasses_;
};

// Passes the mix through an effect; a loop goes through twice and keeps the second pass,
// so the effect's memory at the loop's start is what its end left behind.
template <typename Effect>
void Through(std::vector<double>& mix, bool loop, Effect&& effect) {
  // The results of this pass are thrown away; it just fills the effect's memory, so the effect
  // must keep its state between calls.
  if (loop)
    for (double s : mix) effect(s);
  for (double& s : mix) s = effect(s);
}

}  // namespace

// Reads either a plain frequency from 1 to 20000 Hz or a note name with an optional accidental and
// a single octave digit. Text that fits neither gives nullopt.
std::optional<double> ParsePitch(const std::string& text) {
  if (text.empty()) return std::nullopt;
  if (std::isdigit(static_cast<unsigned char>(text[0]))) {
    try {
      std::size_t used = 0;
      const double hz = std::stod(text, &used);
      if (used == text.size() && hz >= 1 && hz <= 20000) return hz;
    } catch (const std::exception&) {
    }
    return std::nullopt;
  }
  static const std::map<char, int> steps = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
  auto it = steps.find(static_cast<char>(std::toupper(static_cast<unsigned char>(text[0]))));
  if (it == steps.end()) return std::nullopt;
  int semitone = it->second;
  std::size_t i = 1;
  // Only the second character can be an accidental, so "bb3" is B flat. The semitone may leave the
  // octave: "Cb4" has -1 and comes out as B3.
  if (i < text.size() && (text[i] == '#' || text[i] == 'b')) semitone += text[i++] == '#' ? 1 : -1;
  if (i + 1 != text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
  const int octave = text[i] - '0';
  // Equal temperament around A4: A4 gives an exponent of 0 and so 440, C4 gives -9/12 and so about
  // 261.6 Hz.
  return 440.0 * std::exp2((semitone - 9 + (octave - 4) * 12) / 12.0);
}

ParseResult ParseRecipe(const std::string& text) {
  try {
    return {Parser().Run(text), ""};
  } catch (const LineError& e) {
    return {std::nullopt, e.what};
  }
}

std::vector<float> Render(const Recipe& recipe, int rate) {
  std::vector<double> mix(std::max<std::size_t>(1, static_cast<std::size_t>(recipe.length * rate)), 0.0);
  std::uint32_t seed = 1;
  // Each note gets its own seed, so noise notes differ from one another while the same recipe
  // renders the same way again.
  for (const Note& note : recipe.notes) RenderNote(recipe, note, rate, mix, seed++);
  if (recipe.reverbMix > 0) {
    Room room(rate, recipe.reverbTime);
    // The room's output is added to the unreduced dry signal; peak scaling further down takes care
    // of the level.
    Through(mix, recipe.loop, [&](double s) { return s + recipe.reverbMix * room.Process(s); });
  }
  double dcIn = 0, dcOut = 0;  // a 20 Hz high-pass keeps the mix centred on zero
  const double r = 1 - kTau * 20 / rate;
  Through(mix, recipe.loop, [&](double s) {
    dcOut = s - dcIn + r * dcOut;
    // Stored after use, because the line above needs the previous input.
    dcIn = s;
    return dcOut;
  });
  // Fades the last 5 ms, 220 samples at 44100, down to zero on the final one. A loop is left alone
  // because its end has to join its start.
  if (!recipe.loop) {  // a clip cut at its length ends in a short fade, never a click
    const std::size_t fade = std::min<std::size_t>(mix.size(), static_cast<std::size_t>(rate / 200));
    for (std::size_t i = 0; i < fade; ++i) mix[mix.size() - 1 - i] *= static_cast<double>(i) / fade;
  }
  double peak = 0;
  for (double s : mix) peak = std::max(peak, std::abs(s));
  // Measured after all other steps, so the loudest sample lands on the gain: -6 dB gives about
  // 0.5. A silent mix has no peak to divide by and stays at zero.
  const double scale = peak > 0 ? std::pow(10.0, recipe.gainDb / 20) / peak : 0;
  std::vector<float> out(mix.size());
  std::transform(mix.begin(), mix.end(), out.begin(), [&](double s) { return static_cast<float>(s * scale); });
  return out;
}

}  // namespace soundgen
