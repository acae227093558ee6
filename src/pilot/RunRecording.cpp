/*
 * Converts a recording to its JSON text and back, checking everything on the way in. Parse reads
 * the text within size limits, then hands one RunRecording through a chain of section readers,
 * each returning an empty string on success or the reason for refusal. The header has to be read
 * first, since the readers of times, input and digests measure their data against its frame count.
 * The first problem ends the reading and the partly filled recording is dropped.
 */
#include "pilot/RunRecording.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/BoundedJson.h"

namespace velto {

namespace {

using nlohmann::json;

constexpr const char* kFormatName = "velto-recording";
// An hour of play with the finger moving every frame is about 6 MB.
constexpr JsonLimits kRecordingLimits{.maxBytes = 32u << 20};
// Has to match the width StateDigest prints, or every recording would be refused.
constexpr std::size_t kDigestLength = 16;
// These bits are stored in files. Renumbering them changes the meaning of existing recordings, and
// a further flag needs a higher limit than the 15 in ReadInput.
enum Flag { kPressed = 1, kHeld = 2, kReleased = 4, kBack = 8 };

// Pressed and held together give 3; back alone gives 8.
int Flags(const Input::State& s) {
  return (s.pressed ? kPressed : 0) | (s.held ? kHeld : 0) | (s.released ? kReleased : 0) | (s.back ? kBack : 0);
}

// The type tag keeps an int 1 apart from a float 1.0 when the profile is read back. JSON has no
// form for infinities or NaN, so these are written as the strings "inf", "-inf" and "nan".
json ProfileJson(const std::map<std::string, PreferenceStore::Value>& profile) {
  json out = json::object();
  for (const auto& [key, value] : profile) {
    if (const int* i = std::get_if<int>(&value))
      out[key] = {{"t", "i"}, {"v", *i}};
    else if (const float* f = std::get_if<float>(&value))
      out[key] = {{"t", "f"}, {"v", std::isfinite(*f) ? json(*f) : json(std::isnan(*f) ? "nan" : *f > 0 ? "inf" : "-inf")}};
    else
      out[key] = {{"t", "s"}, {"v", std::get<std::string>(value)}};
  }
  return out;
}

// Refuses 5.0 as well as 5.5, and null, which is what a missing member reads as. Comparing as
// double first means the caller's get to a narrower type cannot overflow; the bounds used here are
// far below 2^53, where doubles stop being exact for whole numbers.
bool WholeNumber(const json& v, double lo, double hi) {
  return v.is_number_integer() && v.get<double>() >= lo && v.get<double>() <= hi;
}

// Uppercase digits are refused because digests are later compared as plain strings, and
// StateDigest prints lowercase.
bool IsDigest(const json& v) {
  if (!v.is_string()) return false;
  const std::string& text = v.get_ref<const std::string&>();
  return text.size() == kDigestLength &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) && !std::isupper(c); });
}

// Every member is checked before it is used: a damaged file gives a reason, never a crash.
std::string ReadHeader(const json& doc, RunRecording& r) {
  // The object test has to come first: value() throws on any other kind of JSON. A missing member
  // gives null, which equals none of the expected values.
  if (!doc.is_object() || doc.value("format", json()) != kFormatName) return "it is not a Velto recording";
  if (doc.value("version", json()) != RunRecording::kFormatVersion)
    return "it was written in recording format " + doc.value("version", json()).dump() + ", this game reads format " +
           std::to_string(RunRecording::kFormatVersion);
  if (doc.value("game", json()) != RunRecording::kGameVersion)
    return "it was recorded by Velto " + doc.value("game", json()).dump() + " and this is Velto " + RunRecording::kGameVersion;
  const json seed = doc.value("seed", json()), frames = doc.value("frames", json()), clock = doc.value("clock", json());
  if (!WholeNumber(seed, 0, 4294967295.0)) return "its seed is damaged";
  if (!WholeNumber(frames, 0, 1e9)) return "its frame count is damaged";
  if (!WholeNumber(clock, 0, 1e15)) return "its clock is damaged";
  r.seed = seed.get<std::uint32_t>();
  r.frames = frames.get<long>();
  r.clockStart = clock.get<std::int64_t>();
  return {};
}

std::string ReadProfile(const json& doc, RunRecording& r) {
  const json profile = doc.value("profile", json());
  if (!profile.is_object()) return "its profile is damaged";
  // The store's own parser does the reading, so both accept the same form. Even one warning
  // refuses the recording, since a profile with an entry lost would start the replay from a
  // different state.
  PreferenceStore::Parsed parsed = PreferenceStore::Parse(profile.dump());
  if (!parsed.readable || !parsed.warnings.empty()) return "its profile is damaged";
  r.profile = std::move(parsed.values);
  return {};
}

std::string ReadTimes(const json& doc, RunRecording& r) {
  const json times = doc.value("times", json());
  if (!times.is_array()) return "its frame times are damaged";
  long timed = 0;
  for (const json& run : times) {
    if (!run.is_array() || run.size() != 2 || !WholeNumber(run[0], 1, 1e7) || !WholeNumber(run[1], 1, 1e9))
      return "its frame times are damaged";
    r.times.emplace_back(run[0].get<long>(), run[1].get<long>());
    timed += r.times.back().second;
  }
  // RunReplayer takes a time for every frame without checking for the end of the list, so the
  // counts must add up exactly: [[16667, 3600]] fits 3600 frames and no other number.
  if (timed != r.frames) return "its frame times do not cover its frames";
  return {};
}

bool IsPosition(const json& v) { return v.is_number() && std::isfinite(v.get<double>()) && std::abs(v.get<double>()) <= 1e6; }

std::string ReadInput(const json& doc, RunRecording& r) {
  const json input = doc.value("input", json());
  if (!input.is_array()) return "its input is damaged";
  long previous = -1;
  for (const json& change : input) {
    // Frame numbers must rise strictly: after a change at frame 5 the next is at 6 or later. The
    // replayer applies at most one change per frame and waits for an exact match, so a repeated or
    // backward number would block all later input. With no frames the upper bound is -1 and any
    // change is refused.
    if (!change.is_array() || change.size() != 4 || !WholeNumber(change[0], previous + 1, static_cast<double>(r.frames) - 1) ||
        !WholeNumber(change[1], 0, 15) || !IsPosition(change[2]) || !IsPosition(change[3]))
      return "its input is damaged";
    previous = change[0].get<long>();
    const int flags = change[1].get<int>();
    r.input.push_back({previous,
                       {(flags & kPressed) != 0, (flags & kHeld) != 0, (flags & kReleased) != 0, (flags & kBack) != 0,
                        change[2].get<float>(), change[3].get<float>()}});
  }
  return {};
}

std::string ReadDigests(const json& doc, RunRecording& r) {
  const json digests = doc.value("digests", json()), finalDigest = doc.value("final", json());
  if (!digests.is_array() || !std::all_of(digests.begin(), digests.end(), IsDigest) || !IsDigest(finalDigest))
    return "its state digests are damaged";
  // 3600 frames need 3599 / 60 = 59 digests, for frames 60 to 3540; the state after frame 3600 is
  // covered by "final". The replayer indexes this list without a bounds check.
  if (static_cast<long>(digests.size()) != RunRecording::DigestCount(r.frames))
    return "its state digests do not cover its frames";
  for (const json& digest : digests) r.digests.push_back(digest.get<std::string>());
  r.finalDigest = finalDigest.get<std::string>();
  return {};
}

std::string Read(const json& doc, RunRecording& r) {
  for (const auto part : {ReadHeader, ReadProfile, ReadTimes, ReadInput, ReadDigests})
    if (std::string problem = part(doc, r); !problem.empty()) return problem;
  return {};
}

}  // namespace

std::string RunRecording::ToJson() const {
  json changes = json::array();
  // The float coordinates widen to double exactly and are printed with enough digits to read back
  // as the same floats, so a replay gets the very same positions.
  for (const InputChange& c : input) changes.push_back({c.frame, Flags(c.state), c.state.x, c.state.y});
  json timesJson = json::array();
  for (const auto& [micros, count] : times) timesJson.push_back({micros, count});
  const json doc = {{"format", kFormatName}, {"version", kFormatVersion}, {"game", kGameVersion},
                    {"seed", seed},          {"profile", ProfileJson(profile)}, {"clock", clockStart},
                    {"frames", frames},      {"times", timesJson},    {"input", changes},
                    {"digests", digests},    {"final", finalDigest}};
  // Bytes that are not UTF-8 in a stored text are replaced rather than thrown on.
  return doc.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

// Exactly one half of the result carries information: a recording with an empty reason, or no
// recording and the reason.
std::pair<std::optional<RunRecording>, std::string> RunRecording::Parse(const std::string& text) {
  const BoundedJson parsed = ParseBoundedJson(text, kRecordingLimits);
  if (!parsed.ok()) return {std::nullopt, "it " + parsed.problem};
  RunRecording r;
  if (std::string problem = Read(parsed.doc, r); !problem.empty()) return {std::nullopt, problem};
  return {std::move(r), {}};
}

// Version, game and contents are not compared, so a file that Parse refuses can still count as
// whole.
bool RunRecording::IsWholeFile(std::string_view text) {
  return TopLevelString(text, "format", kRecordingLimits) == kFormatName;
}

}  // namespace velto
