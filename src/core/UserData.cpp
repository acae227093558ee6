#include "core/UserData.h"

#include <ctime>
#include <iomanip>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/Application.h"
#include "platform/Log.h"

namespace velto {

namespace {
using Json = nlohmann::ordered_json;

// One list of the members, in declaration order, shared by writing and reading.
template <typename Profile, typename Visit>
void ForEachMember(Profile& u, Visit&& visit) {
  visit("sound", u.sound);
  visit("vibrate", u.vibrate);
  visit("BGM", u.BGM);
  visit("bonusLevel", u.bonusLevel);
  visit("upgradeTutorial", u.upgradeTutorial);
  visit("firstTutorial", u.firstTutorial);
  visit("firstOpen", u.firstOpen);
  visit("canPrestige", u.canPrestige);
  visit("tutorialCount", u.tutorialCount);
  visit("upgradeLevel", u.upgradeLevel);
  visit("usedSkin", u.usedSkin);
  visit("totalSkin", u.totalSkin);
  visit("prestige", u.prestige);
  visit("randomSkin", u.randomSkin);
  visit("level", u.level);
  visit("money", u.money);
  visit("currentStreak", u.currentStreak);
  visit("lastClaimTime", u.lastClaimTime);
  visit("lastChallengeDate", u.lastChallengeDate);
}
}  // namespace

std::string UserData::ToJson() const {
  Json doc = Json::object();
  ForEachMember(*this, [&](const char* name, const auto& field) { doc[name] = field; });
  return doc.dump();
}

std::optional<UserData> UserData::FromJson(const std::string& text) {
  const Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  UserData u;
  bool complete = true;
  ForEachMember(u, [&](const char* name, auto& field) {
    using Field = std::decay_t<decltype(field)>;
    auto it = doc.find(name);
    bool typed = false;
    if (it != doc.end()) {
      if constexpr (std::is_same_v<Field, bool>) typed = it->is_boolean();
      else if constexpr (std::is_same_v<Field, int>) typed = it->is_number_integer();
      else typed = it->is_string();
    }
    if (typed)
      field = it->template get<Field>();
    else
      complete = false;
  });
  if (!complete) return std::nullopt;
  return u;
}

void UserData::Save() const {
  auto& prefs = Application::Current().prefs();
  prefs.SetString(kKey, ToJson());
  prefs.Save();
}

UserData UserData::Load() {
  auto& prefs = Application::Current().prefs();
  const std::string text = prefs.GetString(kKey, "");
  if (text.empty()) return UserData{};
  if (auto profile = FromJson(text)) return *profile;
  prefs.SetString(kCorruptKey, text);
  log::Warning(std::string("The stored profile could not be read; it is kept under \"") + kCorruptKey +
               "\" and a new profile is started");
  return UserData{};
}

std::string UserData::FormatDateTime(DateTime t) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
  std::tm local{};
  localtime_r(&seconds, &local);
  std::ostringstream out;
  out << std::put_time(&local, "%Y-%m-%d %H:%M:%S");
  return out.str();
}

std::optional<DateTime> UserData::ParseDateTime(const std::string& text) {
  std::tm local{};
  std::istringstream in(text);
  in >> std::get_time(&local, "%Y-%m-%d %H:%M:%S");
  if (in.fail()) return std::nullopt;
  local.tm_isdst = -1;
  const std::time_t seconds = std::mktime(&local);
  if (seconds == -1) return std::nullopt;
  return std::chrono::system_clock::from_time_t(seconds);
}

}  // namespace velto
