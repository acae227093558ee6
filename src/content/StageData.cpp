/*
 * Turns the JSON text of a stage into StageData, keeping what reads well and logging what does
 * not. LoadStageFile checks the file and its size, ParseStage parses the text, and ReadStage reads
 * the length first because the z limits of the entries depend on it. An unusable document or
 * length gives no stage at all, while a bad entry is skipped and a bad colour keeps its default.
 * The small readers report through Problem strings, which lets checks be chained and the first
 * complaint be logged.
 */
#include "content/StageData.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/BoundedJson.h"
#include "platform/Log.h"

namespace velto::content {

namespace {

using nlohmann::json;

// Balls and coins keep clear of the side walls; launch pads are 3 wide.
constexpr float kBallMaxX = kTrackHalfWidth - 0.6f;
// Half of a pad's width of 3 is 1.5, so its edge may touch the track's edge but not cross it.
constexpr float kPadMaxX = kTrackHalfWidth - 1.5f;
// Nothing but coins where the player's ball starts.
constexpr float kClearStart = 3.0f;
constexpr float kMaxWaterLength = 40.0f;
constexpr int kMaxCoinRow = 50;
constexpr double kLargestNumber = 1e6;

// Entry readers return an empty string when the entry is good, else why it is not.
using Problem = std::string;

// The arguments are evaluated before the call, so each reader has run and may have written its
// output even when another failed; only the first complaint in argument order is returned. A check
// that needs a value just read therefore belongs in a later First.
template <typename... Checks>
Problem First(const Checks&... checks) {
  for (const Problem* p : {&checks...})
    if (!p->empty()) return *p;
  return {};
}

// Numbers are read as doubles and must fit a float: 1e400 or NaN never reach the stage.
Problem Finite(const json& value, const char* key, float& out) {
  if (!value.is_number()) return fmt::format("\"{}\" is not a number", key);
  const double v = value.get<double>();
  if (!std::isfinite(v) || std::abs(v) > kLargestNumber) return fmt::format("\"{}\" is out of range", key);
  // Written only after the checks, so a refused number leaves the old value in place.
  out = static_cast<float>(v);
  return {};
}

// The fallback stands in for a missing member only; one that is present but wrong is still a
// problem.
Problem Number(const json& entry, const char* key, float& out, std::optional<float> fallback = std::nullopt) {
  const auto it = entry.find(key);
  if (it == entry.end()) {
    if (fallback) {
      out = *fallback;
      return {};
    }
    return fmt::format("\"{}\" is missing", key);
  }
  return Finite(*it, key, out);
}

Problem Flag(const json& entry, const char* key, bool& out) {
  const auto it = entry.find(key);
  // A missing flag is no problem and leaves the default in out.
  if (it == entry.end()) return {};
  if (!it->is_boolean()) return fmt::format("\"{}\" is not true or false", key);
  out = it->get<bool>();
  return {};
}

Problem Within(float value, float lo, float hi, const char* what) {
  // Both ends count as inside. Testing for inside rather than outside means a NaN would be
  // reported, not let through.
  if (value >= lo && value <= hi) return {};
  return fmt::format("{} {:g} is outside {:g}..{:g}", what, value, lo, hi);
}

Problem Letter(const json& value, int& out) {
  if (value.is_number_integer()) {
    // Compared as a double before narrowing: 4294967296 is refused here, while cast straight to a
    // 32-bit int it could turn into 0 and pass for A.
    const double v = value.get<double>();
    if (v < 0 || v > 25) return fmt::format("letter {} is not 0..25", value.dump());
    out = static_cast<int>(v);
    return {};
  }
  if (value.is_string()) {
    const std::string s = value.get<std::string>();
    // The cast to unsigned char is needed because isalpha and toupper are undefined for negative
    // values, which bytes outside ASCII can have. Case does not matter: "c" and "C" both give 2.
    if (s.size() == 1 && std::isalpha(static_cast<unsigned char>(s[0]))) {
      out = std::toupper(static_cast<unsigned char>(s[0])) - 'A';
      return {};
    }
    return fmt::format("letter \"{}\" is not A..Z", s);
  }
  return "a letter must be \"A\"..\"Z\" or 0..25";
}

// A pair [from, to] in any order.
Problem Span(const json& entry, const char* key, float& lo, float& hi) {
  const auto it = entry.find(key);
  if (it == entry.end()) return fmt::format("\"{}\" is missing", key);
  if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
    return fmt::format("\"{}\" must be [from, to]", key);
  if (Problem p = First(Finite((*it)[0], key, lo), Finite((*it)[1], key, hi)); !p.empty()) return p;
  // After this [12, 4] reads as 4 to 12, and ReadWater relies on that order when it subtracts the
  // ends.
  if (lo > hi) std::swap(lo, hi);
  return {};
}

Problem ReadBall(const json& e, float length, BallPlacement& ball) {
  if (Problem p = First(Number(e, "x", ball.x), Number(e, "z", ball.z)); !p.empty()) return p;
  const auto letter = e.find("letter");
  if (letter == e.end()) return "\"letter\" is missing";
  if (Problem p = Letter(*letter, ball.letter); !p.empty()) return p;
  if (Problem p = Flag(e, "float", ball.floating); !p.empty()) return p;
  // Positions are checked once they are known to have been read. On a stage 100 long, z may run
  // from 3 to 97.
  return First(Within(ball.x, -kBallMaxX, kBallMaxX, "x"), Within(ball.z, kClearStart, length - 3.0f, "z"));
}

Problem ReadSpike(const json& e, float length, SpikePlacement& spike) {
  if (Problem p = First(Number(e, "x", spike.x), Number(e, "z", spike.z), Number(e, "width", spike.width, 2.5f));
      !p.empty())
    return p;
  // The limits for x shrink by half the width so that the spike stays on the track: the default
  // 2.5 keeps its centre 1.25 from either edge. A width too large would turn those limits round,
  // but its own check stands first and supplies the message.
  const float half = spike.width / 2;
  return First(Within(spike.width, 0.5f, 2 * kTrackHalfWidth, "width"),
               Within(spike.x, -kTrackHalfWidth + half, kTrackHalfWidth - half, "x"),
               Within(spike.z, kClearStart, length - 3.0f, "z"));
}

Problem ReadWater(const json& e, float length, WaterGap& gap) {
  if (Problem p = First(Span(e, "x", gap.xMin, gap.xMax), Span(e, "z", gap.zStart, gap.zEnd)); !p.empty()) return p;
  if (Problem p = First(Within(gap.xMin, -kTrackHalfWidth, kTrackHalfWidth, "x from"),
                        Within(gap.xMax, -kTrackHalfWidth, kTrackHalfWidth, "x to"),
                        Within(gap.zStart, kClearStart, length - 4.0f, "z from"),
                        Within(gap.zEnd, kClearStart, length - 4.0f, "z to"),
                        Within(gap.xMax - gap.xMin, 1.0f, 2 * kTrackHalfWidth, "width"),
                        Within(gap.zEnd - gap.zStart, 1.0f, kMaxWaterLength, "length"));
      !p.empty())
    return p;
  // The gap leaves a strip on each side, and the wider one must be enough to roll through. With a
  // half width of 4, say, a gap from -1 to 3 leaves 3 on the left and 1 on the right, so 3 is
  // compared with kMinLane.
  const float widestLane = std::max(gap.xMin + kTrackHalfWidth, kTrackHalfWidth - gap.xMax);
  if (widestLane < kMinLane) return fmt::format("it leaves no dry lane {:g} wide", kMinLane);
  return {};
}

// A row of coins: "count" coins "step" apart, starting at x, y, z.
Problem ReadCoins(const json& e, float length, std::vector<CoinPlacement>& coins) {
  CoinPlacement first;
  float count = 1;
  if (Problem p = First(Number(e, "x", first.x), Number(e, "z", first.z), Number(e, "y", first.y, 0.0f),
                        Number(e, "count", count, 1.0f));
      !p.empty())
    return p;
  // Without a "step" the row runs straight along the track, 2.5 apart.
  float step[3] = {0.0f, 0.0f, 2.5f};
  if (const auto it = e.find("step"); it != e.end()) {
    if (!it->is_array() || it->size() != 3 || !std::all_of(it->begin(), it->end(), [](const json& v) { return v.is_number(); }))
      return "\"step\" must be [dx, dy, dz]";
    for (std::size_t i = 0; i < 3; ++i)
      if (Problem p = Finite((*it)[i], "step", step[i]); !p.empty()) return p;
  }
  // The range is checked before the cast, so n lies between 1 and kMaxCoinRow. The cast drops any
  // fraction: a count of 3.7 gives 3 coins.
  if (Problem p = Within(count, 1, kMaxCoinRow, "count"); !p.empty()) return p;
  const int n = static_cast<int>(count);
  // The coins lie on a straight line, so if both ends are within the limits, those between are
  // too. Four coins from z 10 at the default step end at 17.5.
  const CoinPlacement last{first.x + step[0] * (n - 1), first.y + step[1] * (n - 1), first.z + step[2] * (n - 1)};
  for (const CoinPlacement& c : {first, last})
    if (Problem p = First(Within(c.x, -kBallMaxX, kBallMaxX, "x"), Within(c.y, 0.0f, 12.0f, "y"),
                          Within(c.z, 1.0f, length, "z"));
        !p.empty())
      return p;
  // Coins are added only after the whole row has passed, so a refused row leaves the list
  // untouched.
  for (int i = 0; i < n; ++i)
    coins.push_back({first.x + step[0] * i, first.y + step[1] * i, first.z + step[2] * i});
  return {};
}

Problem ReadPad(const json& e, float length, PadPlacement& pad) {
  if (Problem p = First(Number(e, "x", pad.x), Number(e, "z", pad.z)); !p.empty()) return p;
  // A pad needs at least 10 of track beyond it: on a stage 100 long, z ends at 90.
  return First(Within(pad.x, -kPadMaxX, kPadMaxX, "x"), Within(pad.z, kClearStart, length - 10.0f, "z"));
}

// "#RRGGBB" as 0xRRGGBB.
Problem Colour(const json& value, unsigned& out) {
  // A value that is not text becomes an empty string and fails the length test below, so it needs
  // no branch of its own.
  const std::string text = value.is_string() ? value.get<std::string>() : std::string();
  if (text.size() != 7 || text[0] != '#' ||
      text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
    return fmt::format("colour {} is not \"#RRGGBB\"", value.dump());
  // Exactly six hex digits are left here, so stoul cannot throw: "#FFC93C" gives 0xFFC93C.
  out = static_cast<unsigned>(std::stoul(text.substr(1), nullptr, 16));
  return {};
}

class StageReader {
 public:
  // Only a reference to the document is kept, so the document must outlive the reader.
  StageReader(const json& doc, std::string source) : doc_(doc), source_(std::move(source)) {}

  void Warn(const std::string& what) const { log::Warning("Stage " + source_ + ": " + what); }

  // Every good entry of one list, up to `cap` of them; bad ones are named and skipped.
  // `read` returns why an entry is bad, or nothing and keeps it.
  template <typename Read>
  void Entries(const char* key, const char* what, std::size_t cap, Read read) const {
    const auto it = doc_.find(key);
    if (it == doc_.end()) return;
    if (!it->is_array()) {
      Warn(fmt::format("\"{}\" is not a list; ignored", key));
      return;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
      // The cap counts entries looked at, bad ones included: with a cap of 3 and a bad second
      // entry, two at most are kept and the fourth is never read. Messages number entries from 1.
      if (i == cap) {
        Warn(fmt::format("{} {} and later skipped: a stage holds at most {}", what, i + 1, cap));
        return;
      }
      const json& entry = (*it)[i];
      const Problem p = entry.is_object() ? read(entry) : Problem("it is not an object");
      if (!p.empty()) Warn(fmt::format("{} {} skipped: {}", what, i + 1, p));
    }
  }

  // An optional text member; anything but text is named and ignored.
  std::string Text(const char* key) const {
    const auto it = doc_.find(key);
    if (it == doc_.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    Warn(fmt::format("\"{}\" is not text; ignored", key));
    return {};
  }

  // Each colour of the theme that reads well replaces its default.
  void Colors(StageColors& colors) const {
    const auto it = doc_.find("theme");
    if (it == doc_.end()) return;
    if (!it->is_object()) {
      Warn("\"theme\" is not an object; the default colours stay");
      return;
    }
    const std::pair<const char*, unsigned*> single[] = {
        {"sky", &colors.sky}, {"horizon", &colors.horizon}, {"water", &colors.water}};
    for (const auto& [key, out] : single) ThemeColour(*it, key, out, 1);
    ThemeColour(*it, "floor", colors.floor, 2);
    ThemeColour(*it, "walls", colors.walls, 2);
  }

 private:
  // One colour, or a pair of them when `count` is 2; a bad one keeps the defaults.
  void ThemeColour(const json& theme, const char* key, unsigned* out, std::size_t count) const {
    const auto it = theme.find(key);
    if (it == theme.end()) return;
    // Colours are read into a copy that starts from the defaults and is written back only when all
    // of them are good, so a pair with one bad colour changes neither.
    unsigned read[2] = {out[0], count > 1 ? out[1] : 0u};
    Problem p;
    if (count == 1)
      p = Colour(*it, read[0]);
    else if (!it->is_array() || it->size() != count)
      p = "must be a pair of colours";
    else
      p = First(Colour((*it)[0], read[0]), Colour((*it)[1], read[1]));
    if (!p.empty()) {
      Warn(fmt::format("theme \"{}\" ignored: {}", key, p));
      return;
    }
    std::copy(read, read + count, out);
  }

  const json& doc_;
  std::string source_;
};

std::optional<StageData> ReadStage(const json& doc, StageKind kind, const std::string& source) {
  StageReader reader(doc, source);
  StageData data;
  data.kind = kind;
  Problem lengthProblem = Number(doc, "length", data.length);
  // The range is checked only if a number was read, so a missing length keeps its own message.
  if (lengthProblem.empty()) lengthProblem = Within(data.length, kMinLength, kMaxLength, "length");
  if (!lengthProblem.empty()) {
    reader.Warn(lengthProblem + "; the stage cannot be played");
    return std::nullopt;
  }
  data.name = reader.Text("name");
  if (const auto it = doc.find("player"); it != doc.end())
    if (Problem p = Letter(*it, data.playerLetter); !p.empty()) reader.Warn("player " + p + "; starting at A");
  reader.Colors(data.colors);

  const float length = data.length;
  // Reads one kind of entry into its list.
  auto into = [length](auto& list, auto readEntry) {
    return [&list, readEntry, length](const json& e) {
      // Each entry starts from its type's defaults and joins the list only when its reader finds
      // no problem; the text is passed on for Entries to log.
      typename std::decay_t<decltype(list)>::value_type item;
      Problem p = readEntry(e, length, item);
      if (p.empty()) list.push_back(item);
      return p;
    };
  };
  reader.Entries("balls", "ball", kMaxBalls, into(data.balls, ReadBall));
  reader.Entries("spikes", "spike", kMaxSpikes, into(data.spikes, ReadSpike));
  reader.Entries("water", "water", kMaxWater, into(data.water, ReadWater));
  reader.Entries("pads", "pad", kMaxPads, into(data.pads, ReadPad));
  // One entry here can add many coins, so ReadCoins appends to the list itself, and the cap passed
  // to Entries limits rows rather than coins.
  reader.Entries("coins", "coin row", kMaxCoins, [&](const json& e) {
    if (data.coins.size() >= kMaxCoins) return fmt::format("a stage holds at most {} coins", kMaxCoins);
    return ReadCoins(e, length, data.coins);
  });
  // A row is refused only when the list is already full, so one that begins a single coin short of
  // the cap can overshoot it by up to 49; the surplus is cut off here.
  if (data.coins.size() > kMaxCoins) {
    reader.Warn(fmt::format("coins past the first {} skipped", kMaxCoins));
    data.coins.resize(kMaxCoins);
  }
  return data;
}

}  // namespace

std::optional<StageData> ParseStage(const std::string& text, StageKind kind, const std::string& source) {
  // The same byte limit as in LoadStageFile applies again, because text can also be passed in
  // directly.
  const BoundedJson parsed = ParseBoundedJson(text, {.maxBytes = kMaxFileBytes});
  if (!parsed.ok()) {
    log::Warning(fmt::format("Stage {} {} and cannot be played", source, parsed.problem));
    return std::nullopt;
  }
  const json& doc = parsed.doc;
  if (!doc.is_object()) {
    log::Warning("Stage " + source + " must hold a JSON object; it cannot be played");
    return std::nullopt;
  }
  try {
    return ReadStage(doc, kind, source);
  } catch (const std::exception& e) {
    // The readers check every member; this only guards the promise that no file ends the game.
    log::Warning(fmt::format("Stage {} cannot be played: {}", source, e.what()));
    return std::nullopt;
  }
}

std::optional<StageData> LoadStageFile(const std::string& path, StageKind kind) {
  std::error_code error;
  // A path that is not a regular file gives no stage and no warning, so callers can simply try
  // one. Passing an error code keeps the filesystem calls from throwing.
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  const std::string name = std::filesystem::path(path).filename().string();
  // Tested before reading, so an oversized file is not loaded into memory. If the size cannot be
  // found, file_size returns the largest possible value, which is refused here as well.
  if (std::filesystem::file_size(path, error) > kMaxFileBytes) {
    log::Warning(fmt::format("Stage {} is larger than {} bytes; it cannot be played", name, kMaxFileBytes));
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log::Warning("Stage " + path + " exists but cannot be read");
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  return ParseStage(text.str(), kind, name);
}

}  // namespace velto::content
