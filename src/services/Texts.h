#pragma once
// Texts: what the player reads, in the language the game speaks. Screens ask by key; the
// tables are read from the asset folder's lang/ (format and rules in LanguageTable.h).
// English is read on first use, so every screen has its texts without any set-up; the
// start-up picks the player's language once, before the screens are built.
// A key no table holds shows as the key itself, with one warning: a slip is seen on
// screen and in the log, and never stops the game.
#include <set>
#include <string>
#include <string_view>

#include "services/LanguageTable.h"

namespace velto {

class Texts {
 public:
  static Texts& Current();

  // Reads English and, for another language, its table over it, from `folder` (the asset
  // folder's lang/ when empty). A language without a usable table falls back to English
  // with a log line. Returns the language now in use.
  std::string Use(const std::string& code, const std::string& folder = "");
  const std::string& language() const { return language_; }

  const std::string& Get(std::string_view key) const;
  // The text with its "{}" replaced by `value`.
  std::string Get(std::string_view key, std::string_view value) const;

 private:
  std::string language_;
  TextTable texts_;
  mutable std::set<std::string, std::less<>> missing_;
};

inline const std::string& PlayerText(std::string_view key) { return Texts::Current().Get(key); }
inline std::string PlayerText(std::string_view key, std::string_view value) { return Texts::Current().Get(key, value); }

}  // namespace velto
