/*
 * Turns JSON into a table of texts, and the locale variables into a language code. Problems come
 * back as warnings in the result rather than being logged here, and usable tells a rejected table
 * from one with skipped members.
 */
#include "services/LanguageTable.h"

#include <algorithm>
#include <cstdlib>

#include "platform/BoundedJson.h"

namespace velto {

LanguageTable ParseLanguageTable(std::string_view json, const std::string& source) {
  LanguageTable table;
  // The root object and its texts: nothing in a table nests.
  const BoundedJson parsed = ParseBoundedJson(json, {.maxBytes = kMaxLanguageFileBytes, .maxDepth = 2});
  if (!parsed.ok() || !parsed.doc.is_object()) {
    table.warnings.push_back(source + " is not a language table: " +
                             (parsed.ok() ? std::string("not a JSON object") : parsed.problem));
    return table;
  }
  for (const auto& [key, value] : parsed.doc.items()) {
    if (value.is_string())
      table.texts.emplace(key, value.get<std::string>());
    else
      table.warnings.push_back(source + ": \"" + key + "\" is not a text (" + ShortJsonText(value) + "); skipped");
  }
  // Skipped members do not reject the table, and an empty object is usable too.
  table.usable = true;
  return table;
}

namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

LocaleVariables ReadLocaleVariables() { return {Variable("LC_ALL"), Variable("LC_MESSAGES"), Variable("LANG")}; }

std::string LanguageFromLocale(const LocaleVariables& locale) {
  for (const std::string* value : {&locale.lcAll, &locale.lcMessages, &locale.lang}) {
    if (value->empty()) continue;
    // Tested before the cut below, which would turn "C.UTF-8" into "C".
    if (*value == "C" || *value == "POSIX" || value->starts_with("C.")) return kDefaultLanguage;
    // With no separator the search gives npos and the whole value is kept: "de" stays "de".
    return value->substr(0, value->find_first_of("_.@"));
  }
  return kDefaultLanguage;
}

// LanguageFromLocale does not check the form of its result; "english" passes through it and is
// refused here.
bool IsLanguageCode(std::string_view code) {
  return (code.size() == 2 || code.size() == 3) &&
         std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

}  // namespace velto
