/*
 * Turns the player's record into JSON and back, and keeps it in the preference store. Writing and
 * reading walk the same member list, so a member's name and range stand in one place. Load
 * separates three cases: an unreadable record is copied aside and replaced by defaults, a missing
 * member takes its default, and a member of the wrong type or range is repaired with a warning.
 * The date functions convert between moments and the texts the record holds.
 */
#include "core/UserData.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <limits>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/Application.h"
#include "platform/BoundedJson.h"
#include "platform/JsonNumber.h"
#include "platform/Log.h"
#include "platform/NumberedCopies.h"

namespace velto {

namespace {
using Json = nlohmann::ordered_json;  // written in declaration order
using ReadJson = nlohmann::json;      // read by member name

// A profile is about 600 bytes, its longest members two date texts: anything far past
// that is damage.
constexpr std::size_t kMaxProfileBytes = 64 * 1024;

// The range a stored int must lie in; reading clamps into it.
struct IntRange {
  // Without explicit bounds the range is the whole of int, so clamping then only guards the
  // narrowing from 64 bits.
  int lo = std::numeric_limits<int>::min();
  int hi = std::numeric_limits<int>::max();
};
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr IntRange kCount{0, kIntMax};

// One list of the members, in declaration order, shared by writing and reading; ints
// carry their range.
template <typename Profile, typename Visit>
void ForEachMember(Profile& u, Visit&& visit) {
  // These names are the keys in saved profiles: a renamed one would be reported missing and its
  // value fall back to the default. A member left out of this list is neither saved nor loaded.
  visit("sound", u.sound);
  visit("vibrate", u.vibrate);
  visit("BGM", u.BGM);
  visit("bonusLevel", u.bonusLevel);
  visit("upgradeTutorial", u.upgradeTutorial);
  visit("firstTutorial", u.firstTutorial);
  visit("firstOpen", u.firstOpen);
  visit("canPrestige", u.canPrestige);
  visit("tutorialCount", u.tutorialCount, kCount);
  visit("upgradeLevel", u.upgradeLevel, IntRange{1, UserData::kLetterCount});
  visit("usedSkin", u.usedSkin, IntRange{0, UserData::kSkinCount - 1});
  visit("totalSkin", u.totalSkin, IntRange{0, UserData::kSkinCount});
  visit("prestige", u.prestige, kCount);
  // Unlike usedSkin, this one may be -1, so the lower bound must not be raised to 0.
  visit("randomSkin", u.randomSkin, IntRange{-1, UserData::kSkinCount - 1});
  visit("level", u.level, IntRange{1, kIntMax});
  visit("money", u.money, kCount);
  visit("currentStreak", u.currentStreak, IntRange{0, UserData::kLoginDays - 1});
  visit("lastClaimTime", u.lastClaimTime);
  visit("lastChallengeDate", u.lastChallengeDate);
}

const char* TypeName(const ReadJson& value) { return value.type_name(); }

// The type of the field selects the overload. A value of the wrong type leaves the field as it was
// and adds a warning; it does not make the whole profile corrupt.
void ReadMember(const ReadJson& value, const char* name, bool& field, ProfileRead& out) {
  if (value.is_boolean()) field = value.get<bool>();
  else out.warnings.push_back(std::string("\"") + name + "\" holds " + TypeName(value) + ", not true or false; it keeps " + (field ? "true" : "false"));
}

void ReadMember(const ReadJson& value, const char* name, std::string& field, ProfileRead& out) {
  if (value.is_string()) field = value.get<std::string>();
  else out.warnings.push_back(std::string("\"") + name + "\" holds " + TypeName(value) + ", not a text; it keeps \"" + field + "\"");
}

void ReadMember(const ReadJson& value, const char* name, int& field, IntRange range, ProfileRead& out) {
  const auto whole = WholeNumber(value);
  if (!whole) {
    // A number is quoted as written, such as 2.5, while other values are named by their type.
    out.warnings.push_back(std::string("\"") + name + "\" holds " + (value.is_number() ? ShortJsonText(value) : TypeName(value)) +
                           ", not a whole number; it keeps " + std::to_string(field));
    return;
  }
  // Clamped as 64 bits before the cast, so a large number cannot wrap: money of 3000000000 becomes
  // 2147483647, and a level of -5 becomes 1.
  field = static_cast<int>(std::clamp<std::int64_t>(*whole, range.lo, range.hi));
  // The two differ only when clamping changed the value, so a number inside its range gives no
  // warning.
  if (field != *whole)
    out.warnings.push_back(std::string("\"") + name + "\" of " + ShortJsonText(value) + " is out of range (" +
                           std::to_string(range.lo) + " to " + std::to_string(range.hi) + "); it is read as " +
                           std::to_string(field));
}

// Stores the text under the next numbered key, then deletes the copies the plan names as expired,
// so the new copy is in place before an old one goes. It only sets entries and leaves saving to
// the caller.
std::string KeepAside(PreferenceStore& prefs, const std::string& text) {
  const NumberedCopies plan = PlanNumberedCopy(prefs.Keys(), UserData::kCorruptKeyPrefix, UserData::kKeptCorruptCopies);
  prefs.SetString(plan.next, text);
  for (const auto& old : plan.expired) prefs.DeleteKey(old);
  return plan.next;
}

// Reads exactly count digits, with no sign or space allowed: "07" gives 7 and "7 " fails. After a
// failure out may hold a partial value, so callers must not use it.
bool ReadDigits(std::string_view text, std::size_t at, std::size_t count, int& out) {
  if (at + count > text.size()) return false;
  out = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    out = out * 10 + (text[i] - '0');
  }
  return true;
}

// "+01:00", "-04:30" or "Z" as seconds east of UTC.
std::optional<long> ReadOffset(std::string_view text) {
  if (text == "Z") return 0L;
  int hours = 0, minutes = 0;
  // The length is tested before the characters are indexed. "-04:30" gives 4 × 3600 + 30 × 60 =
  // 16200, returned as -16200.
  if (text.size() != 6 || (text[0] != '+' && text[0] != '-') || text[3] != ':' || !ReadDigits(text, 1, 2, hours) ||
      !ReadDigits(text, 4, 2, minutes) || hours > 23 || minutes > 59)
    return std::nullopt;
  const long seconds = hours * 3600L + minutes * 60L;
  return text[0] == '-' ? -seconds : seconds;
}
}  // namespace

std::string UserData::ToJson() const {
  Json doc = Json::object();
  // The trailing pack swallows the ranges, which matter only for reading; values are written as
  // they stand.
  ForEachMember(*this, [&](const char* name, const auto& field, auto&&...) { doc[name] = field; });
  return doc.dump();
}

ProfileRead UserData::Read(const std::string& text) {
  ProfileRead out;
  const BoundedJson parsed = ParseBoundedJson(text, {.maxBytes = kMaxProfileBytes});
  const ReadJson& doc = parsed.doc;
  // Only a text that cannot be parsed, or that is no object, condemns the whole profile.
  if (!parsed.ok() || !doc.is_object()) {
    out.corrupt = true;
    out.damage = parsed.ok() ? "not a JSON object" : "a text that " + parsed.problem;
    return out;
  }
  // The profile starts with its defaults, so a skipped member already holds the right value. The
  // range pack is empty for flags and texts, which selects their overloads. Members of the
  // document that the list does not name are ignored, and the next Save drops them.
  ForEachMember(out.profile, [&](const char* name, auto& field, auto&&... range) {
    const auto it = doc.find(name);
    if (it == doc.end()) out.missing.push_back(name);
    else ReadMember(*it, name, field, range..., out);
  });
  return out;
}

void UserData::Save() const {
  auto& prefs = Application::Current().prefs();
  // Entries set in the store earlier, such as challenge progress, reach disk with this same save.
  prefs.SetString(kKey, ToJson());
  prefs.Save();
}

UserData UserData::Load() {
  auto& prefs = Application::Current().prefs();
  const PreferenceStore::Value* stored = prefs.Find(kKey);
  if (!stored) return UserData{};
  const std::string* text = std::get_if<std::string>(stored);
  // An empty text counts as no profile at all: no warning and no copy kept.
  if (text && text->empty()) return UserData{};
  const ProfileRead read = text ? Read(*text) : ProfileRead{.corrupt = true, .damage = "a number, not a text"};
  if (read.corrupt) {
    // A number under the key is kept as its JSON text, so the copy is always a text.
    const std::string copy = text ? *text : std::visit([](auto v) { return Json(v).dump(); }, *stored);
    // The damaged record also stays under its own key until the next Save overwrites it, as Load
    // does not write the new profile.
    const std::string key = KeepAside(prefs, copy);
    log::Warning("The stored profile is " + read.damage + "; it is kept under \"" + key + "\" and a new profile starts");
    return UserData{};
  }
  for (const auto& warning : read.warnings) log::Warning("Stored profile: " + warning);
  if (!read.missing.empty()) {
    std::string names;
    // Joins the names with commas, each in quotes; only the first goes without a leading comma.
    for (const auto& name : read.missing) names += (names.empty() ? "\"" : ", \"") + name + "\"";
    log::Info("The stored profile has no " + names + "; defaults are used for them");
  }
  return read.profile;
}

std::string UserData::FormatDateTime(DateTime t) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
  std::tm local{};
  localtime_r(&seconds, &local);
  // The offset belongs to this very moment, so daylight saving is included. Fractions of a second
  // are already gone.
  const long offset = local.tm_gmtoff;
  // The sign is printed separately, so the hours and minutes need a positive number: -16200 prints
  // as "-04:30".
  const long east = offset < 0 ? -offset : offset;
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, offset < 0 ? '-' : '+', east / 3600,
                east % 3600 / 60);
  return text;
}

std::optional<DateTime> UserData::ParseDateTime(const std::string& text) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  const std::string_view view(text);
  // The shortest valid text, like "2024-03-05T14:07:09", has 19 characters; testing that first
  // makes the indexing below valid.
  if (view.size() < 19 || !ReadDigits(view, 0, 4, year) || view[4] != '-' || !ReadDigits(view, 5, 2, month) ||
      view[7] != '-' || !ReadDigits(view, 8, 2, day) || (view[10] != 'T' && view[10] != ' ') ||
      !ReadDigits(view, 11, 2, hour) || view[13] != ':' || !ReadDigits(view, 14, 2, minute) || view[16] != ':' ||
      !ReadDigits(view, 17, 2, second) || hour > 23 || minute > 59 || second > 59)
    return std::nullopt;
  using namespace std::chrono;
  const year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                            std::chrono::day{static_cast<unsigned>(day)}};
  // Catches what the digit checks let through, such as month 13 or February 30.
  if (!date.ok()) return std::nullopt;
  const seconds timeOfDay = hours{hour} + minutes{minute} + seconds{second};

  if (view.size() > 19) {
    // Whatever follows the seconds must be a complete offset, so a fraction like ".5" makes the
    // text invalid.
    const auto offset = ReadOffset(view.substr(19));
    if (!offset) return std::nullopt;
    // Subtracting the offset gives UTC: 14:00 at "+01:00" is 13:00.
    return time_point_cast<system_clock::duration>(sys_days{date} + timeOfDay - seconds{*offset});
  }
  // The older form is local time without an offset: the zone's rules decide.
  std::tm local{};
  // tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  // A negative value makes mktime work out whether daylight saving applied on that date.
  local.tm_isdst = -1;
  const std::time_t moment = std::mktime(&local);
  if (moment == -1) return std::nullopt;
  return system_clock::from_time_t(moment);
}

}  // namespace velto
