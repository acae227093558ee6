#pragma once
// GameClock: the one place the game asks what the date and time are. Daily rewards,
// challenge renewals and every stored date go through it, so a shifted clock (the
// --clock-offset flag, tests stepping through a week) moves all of them together.
// Rules:
//  - Now() is a moment (UTC inside). Following the wall clock it is the system clock plus
//    the offset. Anchored (the simulated frame clock, a replay, a test) it is the start
//    moment plus the application's real seconds since start plus the offset, so headless
//    runs, replays and tests see time pass at the pace of their frames and repeat exactly.
//  - Local calendar days follow the process time zone (TZ), daylight saving included: a
//    day starts at local midnight and is not always 24 hours long.
#include <chrono>
#include <optional>
#include <string>

namespace velto {

class Time;

class GameClock {
 public:
  using Moment = std::chrono::system_clock::time_point;

  // `anchored` makes the clock follow `time`'s real seconds from `start`.
  GameClock(const Time& time, bool anchored, Moment start, std::chrono::seconds offset);

  Moment Now() const;
  std::chrono::seconds offset() const { return offset_; }
  void SetOffset(std::chrono::seconds offset) { offset_ = offset; }
  // Moves what the game believes the time is (forward or back).
  void Shift(std::chrono::seconds by) { offset_ += by; }

  // The local midnight that begins the calendar day of `t`, and the one after it.
  static Moment StartOfLocalDay(Moment t);
  static Moment StartOfNextLocalDay(Moment t);
  // Whole local calendar days from the day of `from` to the day of `to`; negative when
  // `to` lies on an earlier day.
  static int LocalDaysBetween(Moment from, Moment to);

  // The flag's form: an optional sign, then one or more number-and-unit parts, units
  // d, h, m and s ("25h", "-3d", "90m", "1d12h"). Nothing for any other text or for more
  // than a hundred years either way.
  static std::optional<std::chrono::seconds> ParseOffset(const std::string& text);

 private:
  const Time* time_;
  bool anchored_;
  Moment start_;
  std::chrono::seconds offset_;
};

}  // namespace velto
