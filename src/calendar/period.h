// The calendar days a period report covers, from the words a user gives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "calendar/calendar.h"

namespace vk {

// The days from `first` to `last`, both included.
struct DateRange {
  CivilDate first{}, last{};

  int64_t days() const { return DaysFromCivil(last) - DaysFromCivil(first) + 1; }
  bool operator==(const DateRange&) const = default;
};

// The range PERIOD names, `today` being the day of the run:
//   week                    the 7 days that end yesterday
//   month                   the last whole calendar month
//   YYYY-MM                 that calendar month
//   YYYY-MM-DD..YYYY-MM-DD  those days (one day when both ends are the same)
// None for anything else, with `problem` set to one line for the user.
std::optional<DateRange> PeriodRange(std::string_view period, CivilDate today, std::string& problem);

// The range of the same length that ends the day before `range` begins.
DateRange RangeBefore(const DateRange& range);

}  // namespace vk
