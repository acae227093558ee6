/*
 * Turns the system clock or the application's elapsed time into the game's current moment, and
 * answers calendar questions in the process time zone. The day functions first reduce a moment to
 * a local date, do their arithmetic on dates, and go back through mktime where a moment is wanted,
 * so days of 23 or 25 hours come out right. Offset text is parsed separately into signed seconds.
 */
#include "platform/GameClock.h"

#include <cctype>
#include <ctime>

#include "platform/Time.h"

namespace velto {

namespace {
using namespace std::chrono;

constexpr long long kLongestOffset = 100LL * 366 * 24 * 3600;  // a hundred years, in seconds

year_month_day LocalDate(GameClock::Moment t) {
  const std::time_t seconds = system_clock::to_time_t(t);
  std::tm local{};
  localtime_r(&seconds, &local);
  return year{local.tm_year + 1900} / month{static_cast<unsigned>(local.tm_mon + 1)} /
         day{static_cast<unsigned>(local.tm_mday)};
}

// The moment of local midnight on `date`; mktime settles daylight saving (and a midnight
// that a clock change skips becomes the first minute that exists).
GameClock::Moment LocalMidnight(year_month_day date) {
  std::tm local{};
  local.tm_year = static_cast<int>(date.year()) - 1900;
  local.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
  local.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
  // -1 lets mktime work out whether daylight saving holds on that date; 0 would claim standard
  // time and shift summer midnights.
  local.tm_isdst = -1;
  return system_clock::from_time_t(std::mktime(&local));
}

std::optional<long long> UnitSeconds(char unit) {
  switch (unit) {
    case 'd': return 86400;
    case 'h': return 3600;
    case 'm': return 60;
    case 's': return 1;
    default: return std::nullopt;
  }
}
}  // namespace

GameClock::GameClock(const Time& time, bool anchored, Moment start, seconds offset)
    : time_(&time), anchored_(anchored), start_(start), offset_(offset) {}

GameClock::Moment GameClock::Now() const {
  if (!anchored_) return system_clock::now() + offset_;
  const auto elapsed = duration_cast<system_clock::duration>(duration<double>(time_->realtimeSinceStartup()));
  return start_ + elapsed + offset_;
}

GameClock::Moment GameClock::StartOfLocalDay(Moment t) { return LocalMidnight(LocalDate(t)); }

GameClock::Moment GameClock::StartOfNextLocalDay(Moment t) {
  // Steps the date, not 24 hours; sys_days carries 31 January over to 1 February.
  return LocalMidnight(year_month_day{sys_days{LocalDate(t)} + days{1}});
}

int GameClock::LocalDaysBetween(Moment from, Moment to) {
  // Counts date changes, not elapsed hours: 23:59 to 00:01 the next day gives 1.
  return static_cast<int>((sys_days{LocalDate(to)} - sys_days{LocalDate(from)}).count());
}

std::optional<seconds> GameClock::ParseOffset(const std::string& text) {
  std::size_t i = 0;
  long long sign = 1;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) sign = text[i++] == '-' ? -1 : 1;
  if (i == text.size()) return std::nullopt;
  long long total = 0;
  while (i < text.size()) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    long long number = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
      number = number * 10 + (text[i] - '0');
      // Checked after each digit, so a long run of digits cannot overflow, and the product with
      // 86400 below still fits in 64 bits.
      if (number > kLongestOffset) return std::nullopt;
    }
    if (i == text.size()) return std::nullopt;  // a number needs its unit
    const auto unit = UnitSeconds(text[i++]);
    if (!unit) return std::nullopt;
    total += number * *unit;
    if (total > kLongestOffset) return std::nullopt;
  }
  // The sign covers the whole sum: "-1d12h" gives -(86400 + 43200) = -129600.
  return seconds{sign * total};
}

}  // namespace velto
