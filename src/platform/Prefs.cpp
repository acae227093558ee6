#include "platform/Prefs.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/AtomicFile.h"
#include "platform/JsonNumber.h"
#include "platform/Log.h"
#include "platform/NumberedCopies.h"

namespace velto {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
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
    problem = "holds " + v.dump() + ", not a whole number inside 32 bits";
  } else if (type == "f") {
    if (auto f = FloatFromJson(v)) return *f;
    problem = "holds " + v.dump() + ", not a number inside the float range";
  } else if (type == "s") {
    if (v.is_string()) return v.get<std::string>();
    problem = "holds " + v.dump() + ", not a text";
  } else {
    problem = "has the unknown type \"" + type + "\"";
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
  const json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    out.readable = false;
    return out;
  }
  for (const auto& [key, entry] : doc.items()) {
    std::string problem;
    if (auto value = ReadEntry(entry, problem)) out.values[key] = std::move(*value);
    else out.warnings.push_back("\"" + key + "\" " + problem + "; it is skipped");
  }
  return out;
}

void PreferenceStore::LoadFromDisk() {
  std::ifstream in(path_, std::ios::binary);
  if (!in) return;  // first start: nothing stored yet
  std::stringstream buffer;
  buffer << in.rdbuf();
  in.close();
  Parsed parsed = Parse(buffer.str());
  std::error_code ec;
  if (!parsed.readable) {
    const fs::path aside = NextCorruptCopy(path_);
    fs::rename(path_, aside, ec);
    log::Warning("Preferences file " + path_ + " is not a JSON object of values; kept as " + aside.string() +
                 " and starting with empty preferences");
    return;
  }
  values_ = std::move(parsed.values);
  if (parsed.warnings.empty()) return;
  const fs::path aside = NextCorruptCopy(path_);
  fs::copy_file(path_, aside, ec);
  for (const auto& warning : parsed.warnings) log::Warning("Preferences file " + path_ + ": " + warning);
  log::Warning("The other preferences are kept; the file as it was is kept as " + aside.string());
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
  json doc = json::object();
  for (const auto& [key, value] : values_) {
    if (std::holds_alternative<int>(value)) doc[key] = {{"t", "i"}, {"v", std::get<int>(value)}};
    else if (std::holds_alternative<float>(value)) doc[key] = {{"t", "f"}, {"v", FloatToJson(std::get<float>(value))}};
    else doc[key] = {{"t", "s"}, {"v", std::get<std::string>(value)}};
  }
  // Bytes that are not UTF-8 are replaced rather than thrown on, so a save never aborts.
  const std::string failure = AtomicFile::Write(path_, doc.dump(-1, ' ', false, json::error_handler_t::replace));
  lastSaveError_ = failure;
  if (failure.empty()) {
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

}  // namespace velto
