#include "platform/Prefs.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/AtomicFile.h"
#include "platform/BoundedJson.h"
#include "platform/Checksum.h"
#include "platform/JsonNumber.h"
#include "platform/Log.h"
#include "platform/NumberedCopies.h"

namespace velto {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
constexpr const char* kChecksumKey = "#checksum";
// The file's opening up to the checksum's 16 hex digits and their closing quote.
constexpr std::string_view kChecksumOpening = R"({"#checksum":")";
constexpr std::size_t kChecksumDigits = 16;

// The checksum covers the text as it reads without its own member: "{" and what follows
// the member's comma (or the closing brace of a store with no values).
std::optional<std::uint64_t> HashWithoutChecksum(std::string_view text) {
  const std::size_t close = kChecksumOpening.size() + kChecksumDigits;
  if (text.size() < close + 2 || text[close] != '"') return std::nullopt;
  const std::string_view tail = text.substr(close + 1);
  if (tail == "}") return Fnv1a64(tail, Fnv1a64("{"));
  if (tail[0] != ',') return std::nullopt;
  return Fnv1a64(tail.substr(1), Fnv1a64("{"));
}

// A text without a checksum passes: files from before checksums read as they always did.
bool ChecksumMatches(std::string_view text) {
  if (!text.starts_with(kChecksumOpening)) return true;
  const auto hash = HashWithoutChecksum(text);
  return hash && Fnv1a64Hex(*hash) == text.substr(kChecksumOpening.size(), kChecksumDigits);
}

// JSON has no NaN or infinity; they are kept as text ("nan", "inf", "-inf") so that one
// odd float cannot make the whole file unreadable.
json FloatToJson(float value) {
  if (std::isfinite(value)) return value;
  return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
}

std::optional<float> FloatFromJson(const json& value) {
  if (value.is_string()) {
    const std::string word = value.get<std::string>();
    if (word == "nan") return std::numeric_limits<float>::quiet_NaN();
    if (word == "inf") return std::numeric_limits<float>::infinity();
    if (word == "-inf") return -std::numeric_limits<float>::infinity();
    return std::nullopt;
  }
  if (!value.is_number()) return std::nullopt;
  // Narrowing a finite double beyond the float range is undefined behaviour.
  const double d = value.get<double>();
  if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(d);
}

std::optional<int> IntFromJson(const json& value) {
  const auto whole = WholeNumber(value);
  if (!whole || *whole < std::numeric_limits<int>::min() || *whole > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(*whole);
}

// One entry of the file, or the reason it breaks the form.
std::optional<PreferenceStore::Value> ReadEntry(const json& entry, std::string& problem) {
  if (!entry.is_object() || !entry.contains("t") || !entry.contains("v") || !entry["t"].is_string()) {
    problem = "is not a typed value";
    return std::nullopt;
  }
  const std::string type = entry["t"].get<std::string>();
  const json& v = entry["v"];
  if (type == "i") {
    if (auto i = IntFromJson(v)) return *i;
    problem = "holds " + ShortJsonText(v) + ", not a whole number inside 32 bits";
  } else if (type == "f") {
    if (auto f = FloatFromJson(v)) return *f;
    problem = "holds " + ShortJsonText(v) + ", not a number inside the float range";
  } else if (type == "s") {
    if (v.is_string()) return v.get<std::string>();
    problem = "holds " + ShortJsonText(v) + ", not a text";
  } else {
    problem = "has the unknown type " + ShortJsonText(entry["t"]);
  }
  return std::nullopt;
}

// "<file>.corrupt<N>" beside the file, after removing copies older than the last few.
fs::path NextCorruptCopy(const fs::path& file) {
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) names.push_back(entry.path().filename().string());
  const NumberedCopies plan =
      PlanNumberedCopy(names, file.filename().string() + ".corrupt", PreferenceStore::kKeptCorruptCopies);
  for (const auto& old : plan.expired) fs::remove(folder / old, ec);
  return folder / plan.next;
}
}  // namespace

PreferenceStore::PreferenceStore(std::string path) : path_(std::move(path)) {
  if (!path_.empty()) LoadFromDisk();
}

PreferenceStore::Parsed PreferenceStore::Parse(const std::string& text) {
  Parsed out;
  const BoundedJson parsed = ParseBoundedJson(text, {.maxBytes = kMaxFileBytes});
  if (!parsed.ok() || !parsed.doc.is_object()) {
    out.readable = false;
    out.damage = parsed.ok() ? "is not a JSON object of values" : parsed.problem;
    return out;
  }
  if (!ChecksumMatches(text)) out.damage = "does not match its checksum";
  for (const auto& [key, entry] : parsed.doc.items()) {
    if (key == kChecksumKey) continue;
    std::string problem;
    if (auto value = ReadEntry(entry, problem)) out.values[key] = std::move(*value);
    else out.warnings.push_back("\"" + key + "\" " + problem + "; it is skipped");
  }
  return out;
}

std::string PreferenceStore::Serialize(const std::map<std::string, Value>& values) {
  json doc = json::object();
  for (const auto& [key, value] : values) {
    if (std::holds_alternative<int>(value)) doc[key] = {{"t", "i"}, {"v", std::get<int>(value)}};
    else if (std::holds_alternative<float>(value)) doc[key] = {{"t", "f"}, {"v", FloatToJson(std::get<float>(value))}};
    else doc[key] = {{"t", "s"}, {"v", std::get<std::string>(value)}};
  }
  // Bytes that are not UTF-8 are replaced rather than thrown on, so a save never aborts.
  const std::string body = doc.dump(-1, ' ', false, json::error_handler_t::replace);
  const std::string_view afterBrace = std::string_view(body).substr(1);
  return std::string(kChecksumOpening) + Fnv1a64Hex(body) + "\"" + (afterBrace == "}" ? "" : ",") +
         std::string(afterBrace);
}

namespace {
// What a file holds, or why it cannot be read at all.
PreferenceStore::Parsed ParseFile(const CappedFile& file) {
  if (file.problem.empty()) return PreferenceStore::Parse(file.text);
  return {.readable = false, .damage = file.problem};
}
}  // namespace

void PreferenceStore::LoadFromDisk() {
  const CappedFile file = ReadCappedFile(path_, kMaxFileBytes);
  if (!file.found) return;  // first start: nothing stored yet
  Parsed current = ParseFile(file);
  if (current.damage.empty()) {
    Adopt(std::move(current), path_, true);
    return;
  }
  std::error_code ec;
  const fs::path aside = NextCorruptCopy(path_);
  fs::copy_file(path_, aside, ec);
  log::Warning("Preferences file " + path_ + " " + current.damage + "; kept as " + aside.string());
  if (!LoadPrevious()) {
    if (current.readable) {
      log::Warning("Preferences: the entries of " + path_ + " that still read are kept");
      Adopt(std::move(current), path_, false);  // its copy is made already
    } else {
      log::Warning("Preferences start empty");
      lastGood_ = Serialize(values_);
    }
  }
  // The damaged file is replaced at once, so a start that ends before the first save
  // finds what was kept rather than the damage again.
  const std::string failure = AtomicFile::Write(path_, lastGood_);
  if (!failure.empty()) log::Warning("Preferences file " + path_ + " could not be replaced: " + failure);
}

// Takes the values read from `source`, which is copied aside when entries had to be
// skipped and `copyIfSkipped` is set.
void PreferenceStore::Adopt(Parsed parsed, const std::string& source, bool copyIfSkipped) {
  values_ = std::move(parsed.values);
  lastGood_ = Serialize(values_);
  for (const auto& warning : parsed.warnings) log::Warning("Preferences file " + source + ": " + warning);
  if (parsed.warnings.empty() || !copyIfSkipped) return;
  std::error_code ec;
  const fs::path aside = NextCorruptCopy(path_);
  fs::copy_file(source, aside, ec);
  log::Warning("The other preferences are kept; the file as it was is kept as " + aside.string());
}

// The previous save in place of a damaged file; false when there is none that reads whole.
bool PreferenceStore::LoadPrevious() {
  const std::string previous = PreviousPath(path_);
  const CappedFile file = ReadCappedFile(previous, kMaxFileBytes);
  if (!file.found) {
    log::Warning("Preferences: there is no previous save (" + previous + ") to fall back on");
    return false;
  }
  Parsed parsed = ParseFile(file);
  if (!parsed.damage.empty()) {
    log::Warning("Preferences: the previous save " + previous + " " + parsed.damage + " too");
    return false;
  }
  previousText_ = file.text;
  Adopt(std::move(parsed), previous, true);
  log::Warning("Preferences loaded from the previous save " + previous + "; only the last save is lost");
  return true;
}

int PreferenceStore::GetInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  return it != values_.end() && std::holds_alternative<int>(it->second) ? std::get<int>(it->second) : fallback;
}

float PreferenceStore::GetFloat(const std::string& key, float fallback) const {
  auto it = values_.find(key);
  return it != values_.end() && std::holds_alternative<float>(it->second) ? std::get<float>(it->second) : fallback;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  return it != values_.end() && std::holds_alternative<std::string>(it->second) ? std::get<std::string>(it->second)
                                                                                 : fallback;
}

void PreferenceStore::SetInt(const std::string& key, int value) { values_[key] = value; }
void PreferenceStore::SetFloat(const std::string& key, float value) { values_[key] = value; }
void PreferenceStore::SetString(const std::string& key, const std::string& value) { values_[key] = value; }
bool PreferenceStore::HasKey(const std::string& key) const { return values_.count(key) > 0; }

const PreferenceStore::Value* PreferenceStore::Find(const std::string& key) const {
  const auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

std::vector<std::string> PreferenceStore::Keys() const {
  std::vector<std::string> keys;
  for (const auto& entry : values_) keys.push_back(entry.first);
  return keys;
}
void PreferenceStore::DeleteKey(const std::string& key) { values_.erase(key); }

bool PreferenceStore::Save() {
  ++saveCount_;
  if (path_.empty()) return true;
  const std::string text = Serialize(values_);
  std::string failure;
  if (text.size() > kMaxFileBytes) {
    // The next start would refuse such a file; the one on disk stays good instead.
    failure = "the preferences hold " + std::to_string(text.size()) + " bytes, more than the " +
              std::to_string(kMaxFileBytes) + " a start reads";
  } else {
    KeepPrevious();
    failure = AtomicFile::Write(path_, text);
  }
  lastSaveError_ = failure;
  if (failure.empty()) {
    lastGood_ = text;
    if (failedSaves_ > 0)
      log::Info("Preferences saved to " + path_ + " again after " + std::to_string(failedSaves_) + " failed saves");
    failedSaves_ = 0;
    return true;
  }
  // One line per streak of failures: every later save would say the same.
  if (failedSaves_++ == 0)
    log::Error("Preferences could not be saved to " + path_ + ": " + failure +
               "; progress is kept in memory and saved again at the next save");
  return false;
}

// Before the file is replaced, the save it holds becomes the previous one.
void PreferenceStore::KeepPrevious() {
  if (previousText_ == lastGood_) return;
  const std::string previous = PreviousPath(path_);
  std::string failure;
  if (lastGood_.empty()) {
    // Nothing good came before this save: an older previous file would bring back
    // progress the store no longer holds.
    std::error_code ec;
    fs::remove(previous, ec);
    failure = ec ? ec.message() : "";
  } else {
    failure = AtomicFile::Write(previous, lastGood_);
  }
  if (failure.empty()) previousText_ = lastGood_;
  else if (!previousFailed_)
    log::Warning("Preferences: the previous save could not be kept as " + previous + ": " + failure +
                 "; the new save is written all the same");
  previousFailed_ = !failure.empty();
}

}  // namespace velto
