/*
 * Checks GameClock in three ways: how an offset text parses, how moments map to local calendar
 * days, and how the simulated clock moves with an app's frames. The parsing cases run from one
 * table, where a case without a value must be rejected. The calendar cases share a fixture that
 * switches the whole process to a fixed time zone and puts the old one back, so their results do
 * not depend on the machine. The last test needs a running headless app.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/GameClock.h"
#include "support/HeadlessApp.h"

namespace velto {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

struct OffsetCase {
  const char* name;
  const char* text;
  // The offset in seconds, or nullopt when the text must be refused.
  std::optional<long long> seconds;
};

class ClockOffsetText : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(ClockOffsetText, ReadsAsTheFlagSays) {
  const auto parsed = GameClock::ParseOffset(GetParam().text);
  // Compares only whether both have a value, and stops here on a mismatch, so the expected value
  // is never read when it is absent.
  ASSERT_EQ(parsed.has_value(), GetParam().seconds.has_value()) << GetParam().text;
  if (parsed) {
    EXPECT_EQ(parsed->count(), *GetParam().seconds);
  }
}

// Parts add up: "1d12h" is 86400 + 43200 = 129600 seconds, the same as 36 hours. 40000 days is
// about 109 years, and the twenty-digit number does not fit in 64 bits.
INSTANTIATE_TEST_SUITE_P(Flag, ClockOffsetText,
                         ::testing::Values(OffsetCase{"Hours", "25h", 25 * 3600}, OffsetCase{"DaysBack", "-3d", -3 * 86400},
                                           OffsetCase{"Minutes", "90m", 5400}, OffsetCase{"Seconds", "+45s", 45},
                                           OffsetCase{"Parts", "1d12h", 36 * 3600}, OffsetCase{"Zero", "0h", 0},
                                           OffsetCase{"Empty", "", std::nullopt},
                                           OffsetCase{"SignAlone", "-", std::nullopt},
                                           OffsetCase{"NoUnit", "25", std::nullopt},
                                           OffsetCase{"UnknownUnit", "2w", std::nullopt},
                                           OffsetCase{"UnitFirst", "h25", std::nullopt},
                                           OffsetCase{"Spaces", "25 h", std::nullopt},
                                           OffsetCase{"Fraction", "1.5h", std::nullopt},
                                           OffsetCase{"TwoSigns", "--3d", std::nullopt},
                                           OffsetCase{"PastACentury", "40000d", std::nullopt},
                                           OffsetCase{"HugeNumber", "99999999999999999999s", std::nullopt}),
                         [](const auto& param) { return std::string(param.param.name); });

// Calendar days in a zone with daylight saving (Central Europe), so a day is not always
// 24 hours and local midnight is not a multiple of a day in UTC.
class LocalDays : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied into a string at once, because setenv may invalidate the pointer getenv returned.
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
  }
  void TearDown() override {
    // An unset TZ is removed again rather than set to empty, since the two can mean different
    // zones.
    if (saved_) setenv("TZ", saved_->c_str(), 1); else unsetenv("TZ");
    tzset();
  }
  // A local wall time in that zone.
  static GameClock::Moment Local(int y, int mo, int d, int h, int mi) {
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    // Minus one lets mktime work out from the date whether daylight saving applies.
    t.tm_isdst = -1;
    return system_clock::from_time_t(std::mktime(&t));
  }
  std::optional<std::string> saved_;
};

TEST_F(LocalDays, ADayStartsAtLocalMidnightAcrossAClockChange) {
  // 29 March 2026: the clocks go forward at 02:00, so the day has 23 hours.
  const auto evening = Local(2026, 3, 29, 21, 30);
  EXPECT_EQ(GameClock::StartOfLocalDay(evening), Local(2026, 3, 29, 0, 0));
  EXPECT_EQ(GameClock::StartOfNextLocalDay(evening), Local(2026, 3, 30, 0, 0));
  EXPECT_EQ(GameClock::StartOfNextLocalDay(evening) - GameClock::StartOfLocalDay(evening), 23h);
}

TEST_F(LocalDays, DaysBetweenCountCalendarDatesNotSpansOf24Hours) {
  EXPECT_EQ(GameClock::LocalDaysBetween(Local(2026, 3, 2, 23, 59), Local(2026, 3, 3, 0, 1)), 1) << "two minutes, next day";
  EXPECT_EQ(GameClock::LocalDaysBetween(Local(2026, 3, 2, 0, 1), Local(2026, 3, 2, 23, 59)), 0);
  // Only 59 hours pass here, with one lost to the clock change, yet the date moves on by three.
  EXPECT_EQ(GameClock::LocalDaysBetween(Local(2026, 3, 28, 12, 0), Local(2026, 3, 31, 0, 0)), 3);
  EXPECT_EQ(GameClock::LocalDaysBetween(Local(2026, 3, 5, 8, 0), Local(2026, 3, 2, 8, 0)), -3) << "a clock set back";
}

TEST(GameClockSimulated, FollowsTheFramesFromItsStartPlusTheOffset) {
  AppConfig config = test::HeadlessConfig();
  const auto start = sys_days{2026y / 3 / 2} + 9h;
  config.clockStart = start;
  config.clockOffset = 25h;
  test::HeadlessApp host(config);
  GameClock& clock = host.app.gameClock();
  EXPECT_EQ(clock.Now(), start + 25h);
  host.app.RunSeconds(2.0);
  EXPECT_NEAR(duration<double>(clock.Now() - (start + 25h)).count(), 2.0, 0.05);
  clock.Shift(-3 * 24h);
  // 25 hours ahead minus 72 gives 47 hours before the start; the two seconds already run still
  // count.
  EXPECT_NEAR(duration<double>(clock.Now() - (start - 47h)).count(), 2.0, 0.05) << "set back past the start";
}

}  // namespace
}  // namespace velto
