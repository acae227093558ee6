#pragma once
// LanguageTable: the texts a player reads in one language, and which language a player
// wants. One file per language, assets/lang/<code>.json, a flat JSON object of text key to
// text; "{}" marks where a value (a level, a time) goes:
//   {"menu.level": "Level {}", "daily.claim": "Get reward"}
// English (en.json) is complete and the default; another table is read over it, so a key
// it lacks still reads, in English, with one warning at start naming the first missing key.
// Rules: a file that cannot be read, is over kMaxLanguageFileBytes, nests deeper than two
// levels or is not an object gives no table (a warning naming the file). A member that is
// not a text is skipped with a warning naming it. Parsing is a pure function.
// The language follows the system: LC_ALL, LC_MESSAGES, LANG, the first one set and not
// empty (the POSIX order); its language is the letters before '_', '.' or '@'
// ("zh_CN.UTF-8" is "zh"); "C" and "POSIX" are English. A code that is not two or three
// lowercase letters names no table (so no flag can point the reader at another path).
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velto {

inline constexpr const char* kDefaultLanguage = "en";
// The English table is a few KB; no language needs more than a few times that.
inline constexpr std::size_t kMaxLanguageFileBytes = 64 * 1024;

using TextTable = std::map<std::string, std::string, std::less<>>;

struct LanguageTable {
  TextTable texts;
  std::vector<std::string> warnings;
  bool usable = false;
};

// `source` names the file in the warnings.
LanguageTable ParseLanguageTable(std::string_view json, const std::string& source);

// The locale variables as the environment has them (empty when unset).
struct LocaleVariables {
  std::string lcAll, lcMessages, lang;
};
LocaleVariables ReadLocaleVariables();
// The language code the variables ask for; English when none is set.
std::string LanguageFromLocale(const LocaleVariables& locale);
// Whether `code` has the form of a language code a table may carry.
bool IsLanguageCode(std::string_view code);

}  // namespace velto
