#pragma once
// UserData: the stored player profile, one compact JSON text under the preference key
// "_data", members in declaration order:
//   {"sound":true,"vibrate":true,"BGM":false,"bonusLevel":false,"upgradeTutorial":true,
//    "firstTutorial":true,"firstOpen":false,"canPrestige":false,"tutorialCount":0,
//    "upgradeLevel":1,"usedSkin":0,"totalSkin":0,"prestige":0,"randomSkin":-1,"level":1,
//    "money":100,"currentStreak":0,"lastClaimTime":"","lastChallengeDate":"2026-12-23T00:00:00+01:00"}
// Date-times are ISO 8601 local time with its UTC offset, so the repeated autumn hour and
// a change of time zone read back as the same moment; the older form without an offset
// ("2026-12-23 00:00:00", local time) still reads.
// Reading (Read) is a pure function, member by member, so one slip never costs the rest:
// - a missing member keeps its default (a profile from an older build);
// - a member of the wrong type keeps its default, with a warning naming it;
// - an int outside its range is clamped into it, with a warning naming it: level >= 1,
//   upgradeLevel 1..26, usedSkin 0..8 and randomSkin -1..8 (the nine skins), totalSkin
//   0..9, currentStreak 0..6 (the next of the seven login days), prestige, money and
//   tutorialCount >= 0;
// - members the record does not have are ignored (a profile from a newer build).
// Only a text that is not a JSON object at all (or is over 64 KiB or nested deeper than
// 64 levels, which no profile is) is corrupt. Load then keeps it under
// "_data_corrupt" followed by a number (a later copy never replaces an earlier one; the
// last few are kept), warns, and starts a new profile.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace velto {

using DateTime = std::chrono::system_clock::time_point;

struct ProfileRead;

class UserData {
 public:
  static constexpr const char* kKey = "_data";
  static constexpr const char* kCorruptKeyPrefix = "_data_corrupt";
  static constexpr int kKeptCorruptCopies = 5;
  static constexpr int kSkinCount = 9;
  static constexpr int kLetterCount = 26;
  static constexpr int kLoginDays = 7;

  bool sound = true;
  bool vibrate = true;
  bool BGM = false;
  bool bonusLevel = false;
  bool upgradeTutorial = true;
  bool firstTutorial = true;
  bool firstOpen = true;
  bool canPrestige = false;
  int tutorialCount = 0;
  int upgradeLevel = 1;
  int usedSkin = 0;
  int totalSkin = 0;
  int prestige = 0;
  int randomSkin = -1;
  int level = 1;
  int money = 100;
  int currentStreak = 0;
  std::string lastClaimTime;
  std::string lastChallengeDate;

  // Stores the profile and saves the preference store. When the disk refuses, the
  // profile stays in memory, the store says so (lastSaveFailed) and the next save retries.
  void Save() const;
  // The stored profile; a new one when nothing is stored or the text is corrupt.
  static UserData Load();

  std::string ToJson() const;
  // Reads a stored text by the rules above; no side effects, never throws.
  static ProfileRead Read(const std::string& text);

  static std::string FormatDateTime(DateTime t);
  // None for a text in neither form or naming no real moment.
  static std::optional<DateTime> ParseDateTime(const std::string& text);
};

struct ProfileRead {
  UserData profile;
  bool corrupt = false;               // not a JSON object: profile holds the defaults
  std::string damage;                 // what the corrupt text is, for the log
  std::vector<std::string> warnings;  // damaged members, each naming its member
  std::vector<std::string> missing;   // members the text lacks
};

}  // namespace velto
