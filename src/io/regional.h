// The local clock, the calendar and the user's regional date settings.
//
// The settings come from the LC_TIME locale, read once at start. LocalNow()
// reads the process clock; the run reaches it only through the clock its
// state was given, so a test can give it a fixed day.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vk {

struct Regional {
  std::array<std::string, 12> short_months;  // January first
  std::array<std::string, 12> long_months;
  std::array<std::string, 7> short_days;     // Sunday first
  std::array<std::string, 7> long_days;
  std::string short_date_pattern = "m/d/yy";  // pattern letters: dd, mm, yyyy, ...
  std::string date_separator = "/";
  std::string time_separator = ":";
  bool hour_leading_zero = true;

  // English names and the fall-back patterns.
  static Regional English();
  // The settings of the LC_TIME locale of the environment.
  static Regional FromLocale();
};

// Translates a strftime date format (D_FMT) into pattern letters; the
// fall-back "m/d/yy" when it holds a conversion without a letter equivalent.
std::string ShortDatePatternFromStrftime(const std::string& d_fmt);

struct CivilDate {
  int64_t year;  // proleptic Gregorian; year 0 is 1 BC
  int month;     // 1..12
  int day;       // 1..31
};

struct LocalTime {
  CivilDate date;
  int hour, minute, second;
};

LocalTime LocalNow();

// Days since 1970-01-01 and back, for any 64-bit day count in range.
int64_t DaysFromCivil(CivilDate date);
CivilDate CivilFromDays(int64_t days);
int WeekdayFromDays(int64_t days);  // 0 = Sunday

// "YYYY-MM-DD" (a year before year 1 with a minus sign), and that with
// "THH:MM:SS" after it: the dates and times the outputs write.
std::string IsoDate(const CivilDate& date);
std::string IsoDateTime(const LocalTime& when);

// "MMM DD YYYY" with the regional month abbreviations.
std::string DateText(const Regional& regional, const CivilDate& date);

// The date by the short date pattern, then a space and the time unless the
// time is exactly midnight.
std::string ShortDateTimeText(const Regional& regional, const LocalTime& when);

}  // namespace vk
