/*
 * Keeps one merged table of key to text. Use loads English first and lays the chosen language over
 * it, so a key the language lacks still shows in English. Get reads that table and remembers
 * missed keys, so each warns once until the next Use.
 */
#include "services/Texts.h"

#include <filesystem>

#include "platform/AssetDirectory.h"
#include "platform/BoundedJson.h"
#include "platform/Log.h"

namespace velto {

namespace {

std::string LanguageFolder(const std::string& folder) {
  return folder.empty() ? (std::filesystem::path(AssetDirectory()) / "lang").string() : folder;
}

// The table of one language, its warnings logged; not usable when the file is missing.
LanguageTable ReadTable(const std::string& folder, const std::string& code) {
  const std::string path = (std::filesystem::path(folder) / (code + ".json")).string();
  const CappedFile file = ReadCappedFile(path, kMaxLanguageFileBytes);
  // A missing file is not logged here; Use reports what it means for the language.
  if (!file.found) return {};
  if (!file.problem.empty()) {
    log::Warning("Language table " + path + " " + file.problem);
    return {};
  }
  LanguageTable table = ParseLanguageTable(file.text, path);
  for (const std::string& warning : table.warnings) log::Warning(warning);
  return table;
}

// Stops at the first gap, so an incomplete table costs one log line rather than one per key.
void WarnOfGaps(const TextTable& english, const TextTable& chosen, const std::string& code) {
  for (const auto& [key, text] : english)
    if (!chosen.contains(key)) {
      log::Warning("The " + code + " texts lack \"" + key + "\" (and maybe more); those show in English");
      return;
    }
}

}  // namespace

Texts& Texts::Current() {
  static Texts texts = [] {
    Texts english;
    english.Use(kDefaultLanguage);
    return english;
  }();
  return texts;
}

std::string Texts::Use(const std::string& code, const std::string& folder) {
  const std::string from = LanguageFolder(folder);
  LanguageTable english = ReadTable(from, kDefaultLanguage);
  if (!english.usable) log::Error("The English texts cannot be read from " + from + "; screens show text keys");
  // The table and the missed keys are both emptied here, so a reference returned by Get must not
  // be kept across a call to Use.
  texts_ = std::move(english.texts);
  language_ = kDefaultLanguage;
  missing_.clear();
  if (code == kDefaultLanguage) return language_;
  // The code becomes part of a file name, so its form is checked before a path is built from it.
  const LanguageTable chosen = IsLanguageCode(code) ? ReadTable(from, code) : LanguageTable{};
  if (!chosen.usable) {
    log::Info("No texts in the language '" + code + "'; the game speaks English");
    return language_;
  }
  // Must run before the merge, after which texts_ would hold both tables and the English keys
  // could no longer be told apart.
  WarnOfGaps(texts_, chosen.texts, code);
  for (const auto& [key, text] : chosen.texts) texts_[key] = text;
  language_ = code;
  log::Info("The game speaks the language '" + code + "'");
  return language_;
}

const std::string& Texts::Get(std::string_view key) const {
  if (const auto found = texts_.find(key); found != texts_.end()) return found->second;
  // A repeated key yields the stored element, and set elements do not move, so the returned
  // reference survives later misses.
  const auto [shown, first] = missing_.emplace(key);
  if (first) log::Warning("No text for \"" + *shown + "\"; the key shows instead");
  return *shown;
}

std::string Texts::Get(std::string_view key, std::string_view value) const {
  std::string text = Get(key);
  // Only the first "{}" is replaced; a text without one is returned unchanged.
  if (const auto slot = text.find("{}"); slot != std::string::npos) text.replace(slot, 2, value);
  return text;
}

}  // namespace velto
