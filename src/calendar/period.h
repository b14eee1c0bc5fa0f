// The calendar days a period report covers, from the words a user gives,
// and the period its changes are told against.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/status.h"
#include "calendar/calendar.h"

namespace vk {

// The days from `first` to `last`, both included.
struct DateRange {
  CivilDate first{}, last{};

  int64_t days() const { return DaysFromCivil(last) - DaysFromCivil(first) + 1; }
  bool operator==(const DateRange&) const = default;
};

// A period's days, and the period before it that its changes are against:
// the calendar month before a calendar month, else the same number of days
// before it.
struct Period {
  DateRange days;
  DateRange before;
  // How the period before is named: "October 2026", or
  // "2026-11-23..2026-11-29".
  std::string before_name;
};

// The period PERIOD names, `today` being the day of the run:
//   week                    the 7 days that end yesterday
//   month                   the last whole calendar month
//   YYYY-MM                 that calendar month
//   YYYY-MM-DD..YYYY-MM-DD  those days (one day when both ends are the same)
// None for anything else; then `why`, when given, fails with one line for
// the user.
std::optional<Period> PeriodOf(std::string_view period, CivilDate today, Status* why = nullptr);

// The days of a calendar month, and of the month `months` before `date`'s
// (0: its own).
DateRange CalendarMonth(int64_t year, int month);
DateRange MonthsBefore(const CivilDate& date, int months);

// A month as a reader names it: "October 2026".
std::string MonthText(int64_t year, int month);

// The range of the same length that ends the day before `range` begins.
DateRange RangeBefore(const DateRange& range);

// "FIRST..LAST", or the day alone when the range is one day.
std::string RangeText(const DateRange& range);

}  // namespace vk
