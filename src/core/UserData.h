#pragma once
// UserData: the stored player profile, one compact JSON text under the key "_data".
// Members are written in declaration order and read by name; unknown members are
// ignored. A text that is not a complete profile is kept aside under "_data_corrupt"
// with a warning, and a new profile starts, so a damaged save never stops the game.
#include <chrono>
#include <optional>
#include <string>

namespace velto {

using DateTime = std::chrono::system_clock::time_point;

class UserData {
 public:
  static constexpr const char* kKey = "_data";
  static constexpr const char* kCorruptKey = "_data_corrupt";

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

  void Save() const;
  static UserData Load();

  std::string ToJson() const;
  // Null when the text is not a complete profile.
  static std::optional<UserData> FromJson(const std::string& text);

  // The one text form of date-times this build writes and reads (local time, seconds).
  static std::string FormatDateTime(DateTime t);
  static std::optional<DateTime> ParseDateTime(const std::string& text);
};

}  // namespace velto
