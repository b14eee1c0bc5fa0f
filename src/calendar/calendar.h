// The proleptic Gregorian calendar: days, and the dates and times the
// outputs write. Pure arithmetic; the clock that says what day it is lives
// with the platform (io/locale.h).
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vk {

struct CivilDate {
  int64_t year;  // proleptic Gregorian; year 0 is 1 BC
  int month;     // 1..12
  int day;       // 1..31

  // Ordered as the calendar runs: by year, then month, then day.
  friend auto operator<=>(const CivilDate&, const CivilDate&) = default;
};

struct LocalTime {
  CivilDate date;
  int hour, minute, second;
};

// Days since 1970-01-01 and back, for any 64-bit day count in range.
int64_t DaysFromCivil(CivilDate date);
CivilDate CivilFromDays(int64_t days);
int WeekdayFromDays(int64_t days);  // 0 = Sunday

// The English name of month 1..12: "January".
const char* EnglishMonthName(int month);

// The day `days` after (or before) `date`.
CivilDate AddDays(const CivilDate& date, int64_t days);

// "YYYY-MM-DD" (a year before year 1 with a minus sign), and that with
// "THH:MM:SS" after it: the dates and times the outputs write.
std::string IsoDate(const CivilDate& date);
std::string IsoDateTime(const LocalTime& when);

// The day "YYYY-MM-DD" names, years 1 to 9999; none for any other text or
// a day the calendar lacks.
std::optional<CivilDate> ParseIsoDate(std::string_view text);

}  // namespace vk
