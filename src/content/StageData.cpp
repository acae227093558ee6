#include "content/StageData.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace velto::content {

namespace {

using nlohmann::json;

// Balls and coins keep clear of the side walls; launch pads are 3 wide.
constexpr float kBallMaxX = kTrackHalfWidth - 0.6f;
constexpr float kPadMaxX = kTrackHalfWidth - 1.5f;
// Nothing but coins where the player's ball starts.
constexpr float kClearStart = 3.0f;
constexpr float kMaxWaterLength = 40.0f;
constexpr int kMaxCoinRow = 50;

// Entry readers return an empty string when the entry is good, else why it is not.
using Problem = std::string;

Problem Number(const json& entry, const char* key, float& out, std::optional<float> fallback = std::nullopt) {
  const auto it = entry.find(key);
  if (it == entry.end()) {
    if (fallback) {
      out = *fallback;
      return {};
    }
    return fmt::format("\"{}\" is missing", key);
  }
  if (!it->is_number()) return fmt::format("\"{}\" is not a number", key);
  out = it->get<float>();
  return {};
}

Problem Within(float value, float lo, float hi, const char* what) {
  if (value >= lo && value <= hi) return {};
  return fmt::format("{} {:g} is outside {:g}..{:g}", what, value, lo, hi);
}

Problem Letter(const json& value, int& out) {
  if (value.is_number_integer()) {
    out = value.get<int>();
    return out >= 0 && out <= 25 ? Problem{} : fmt::format("letter {} is not 0..25", out);
  }
  if (value.is_string()) {
    const std::string s = value.get<std::string>();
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
  lo = (*it)[0].get<float>();
  hi = (*it)[1].get<float>();
  if (lo > hi) std::swap(lo, hi);
  return {};
}

template <typename... Checks>
Problem First(const Checks&... checks) {
  for (const Problem* p : {&checks...})
    if (!p->empty()) return *p;
  return {};
}

Problem ReadBall(const json& e, float length, BallPlacement& ball) {
  if (Problem p = First(Number(e, "x", ball.x), Number(e, "z", ball.z)); !p.empty()) return p;
  const auto letter = e.find("letter");
  if (letter == e.end()) return "\"letter\" is missing";
  if (Problem p = Letter(*letter, ball.letter); !p.empty()) return p;
  ball.floating = e.value("float", false);
  return First(Within(ball.x, -kBallMaxX, kBallMaxX, "x"), Within(ball.z, kClearStart, length - 3.0f, "z"));
}

Problem ReadSpike(const json& e, float length, SpikePlacement& spike) {
  if (Problem p = First(Number(e, "x", spike.x), Number(e, "z", spike.z), Number(e, "width", spike.width, 2.5f));
      !p.empty())
    return p;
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
  float step[3] = {0.0f, 0.0f, 2.5f};
  if (const auto it = e.find("step"); it != e.end()) {
    if (!it->is_array() || it->size() != 3 || !std::all_of(it->begin(), it->end(), [](const json& v) { return v.is_number(); }))
      return "\"step\" must be [dx, dy, dz]";
    for (int i = 0; i < 3; ++i) step[i] = (*it)[static_cast<std::size_t>(i)].get<float>();
  }
  if (Problem p = Within(count, 1, kMaxCoinRow, "count"); !p.empty()) return p;
  const int n = static_cast<int>(count);
  const CoinPlacement last{first.x + step[0] * (n - 1), first.y + step[1] * (n - 1), first.z + step[2] * (n - 1)};
  for (const CoinPlacement& c : {first, last})
    if (Problem p = First(Within(c.x, -kBallMaxX, kBallMaxX, "x"), Within(c.y, 0.0f, 12.0f, "y"),
                          Within(c.z, 1.0f, length, "z"));
        !p.empty())
      return p;
  for (int i = 0; i < n; ++i)
    coins.push_back({first.x + step[0] * i, first.y + step[1] * i, first.z + step[2] * i});
  return {};
}

Problem ReadPad(const json& e, float length, PadPlacement& pad) {
  if (Problem p = First(Number(e, "x", pad.x), Number(e, "z", pad.z)); !p.empty()) return p;
  return First(Within(pad.x, -kPadMaxX, kPadMaxX, "x"), Within(pad.z, kClearStart, length - 10.0f, "z"));
}

class StageReader {
 public:
  StageReader(const json& doc, std::string source) : doc_(doc), source_(std::move(source)) {}

  void Warn(const std::string& what) const { log::Warning("Stage " + source_ + ": " + what); }

  // Every good entry of one list; bad ones are named and skipped.
  template <typename Read>
  void Entries(const char* key, const char* what, Read read) const {
    const auto it = doc_.find(key);
    if (it == doc_.end()) return;
    if (!it->is_array()) {
      Warn(fmt::format("\"{}\" is not a list; ignored", key));
      return;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
      const json& entry = (*it)[i];
      const Problem p = entry.is_object() ? read(entry) : Problem("it is not an object");
      if (!p.empty()) Warn(fmt::format("{} {} skipped: {}", what, i + 1, p));
    }
  }

 private:
  const json& doc_;
  std::string source_;
};

}  // namespace

std::optional<StageData> ParseStage(const std::string& text, StageKind kind, const std::string& source) {
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    log::Warning(fmt::format("Stage {} is not valid JSON and cannot be played: {}", source, e.what()));
    return std::nullopt;
  }
  if (!doc.is_object()) {
    log::Warning("Stage " + source + " must hold a JSON object; it cannot be played");
    return std::nullopt;
  }
  StageReader reader(doc, source);
  StageData data;
  data.kind = kind;
  Problem lengthProblem = Number(doc, "length", data.length);
  if (lengthProblem.empty()) lengthProblem = Within(data.length, kMinLength, kMaxLength, "length");
  if (!lengthProblem.empty()) {
    reader.Warn(lengthProblem + "; the stage cannot be played");
    return std::nullopt;
  }
  data.name = doc.value("name", "");
  if (const auto it = doc.find("player"); it != doc.end())
    if (Problem p = Letter(*it, data.playerLetter); !p.empty()) reader.Warn("player " + p + "; starting at A");

  const float length = data.length;
  reader.Entries("balls", "ball", [&](const json& e) {
    BallPlacement b;
    Problem p = ReadBall(e, length, b);
    if (p.empty()) data.balls.push_back(b);
    return p;
  });
  reader.Entries("spikes", "spike", [&](const json& e) {
    SpikePlacement s;
    Problem p = ReadSpike(e, length, s);
    if (p.empty()) data.spikes.push_back(s);
    return p;
  });
  reader.Entries("water", "water", [&](const json& e) {
    WaterGap w;
    Problem p = ReadWater(e, length, w);
    if (p.empty()) data.water.push_back(w);
    return p;
  });
  reader.Entries("coins", "coin row", [&](const json& e) { return ReadCoins(e, length, data.coins); });
  reader.Entries("pads", "pad", [&](const json& e) {
    PadPlacement pad;
    Problem p = ReadPad(e, length, pad);
    if (p.empty()) data.pads.push_back(pad);
    return p;
  });
  return data;
}

std::optional<StageData> LoadStageFile(const std::string& path, StageKind kind) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log::Warning("Stage " + path + " exists but cannot be read");
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  return ParseStage(text.str(), kind, std::filesystem::path(path).filename().string());
}

}  // namespace velto::content
