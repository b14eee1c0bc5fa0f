/*
 * Converts dates to day numbers counted from 1970-01-01 and back with integer arithmetic, and
 * writes and reads the ISO text forms. AddDays goes through the day number and back, and
 * ParseIsoDate makes the same round trip to reject days that do not exist. Only ParseIsoDate
 * checks its input; the other functions rely on a month within 1 to 12.
 */
#include "calendar/calendar.h"

#include <cstdio>

namespace vk {

const char* EnglishMonthName(int month) {
  static constexpr const char* kNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                           "July",    "August",   "September", "October", "November", "December"};
  return kNames[month - 1];
}

int64_t DaysFromCivil(CivilDate date) {
  // The year is taken to start in March, which puts the leap day last and spares it a special
  // case.
  int64_t y = date.year - (date.month <= 2 ? 1 : 0);
  // Division truncates toward zero, so negative years are shifted to round down: year -1 falls in
  // era -1 with yoe 399.
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t mp = date.month > 2 ? date.month - 3 : date.month + 9;
  int64_t doy = (153 * mp + 2) / 5 + date.day - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01, era is 4 and doe is 135080; 584388 + 135080 - 719468 is 0.
  return era * 146097 + doe - 719468;
}

CivilDate CivilFromDays(int64_t days) {
  int64_t z = days + 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing, so the last day of a leap year does not spill into
  // the next: doe 1460 gives year 3, not 4.
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return CivilDate{yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

int WeekdayFromDays(int64_t days) {
  int64_t weekday = (days + 4) % 7;  // 1970-01-01 was a Thursday
  return static_cast<int>(weekday < 0 ? weekday + 7 : weekday);
}

CivilDate AddDays(const CivilDate& date, int64_t days) { return CivilFromDays(DaysFromCivil(date) + days); }

std::string IsoDate(const CivilDate& date) {
  char text[48];
  // The sign is written apart from the number so that the padding stays four digits: year -5 is
  // "-0005".
  std::snprintf(text, sizeof text, "%s%04lld-%02d-%02d", date.year < 0 ? "-" : "",
                static_cast<long long>(date.year < 0 ? -date.year : date.year), date.month, date.day);
  return text;
}

std::string IsoDateTime(const LocalTime& when) {
  char time[16];
  std::snprintf(time, sizeof time, "T%02d:%02d:%02d", when.hour, when.minute, when.second);
  return IsoDate(when.date) + time;
}

std::optional<CivilDate> ParseIsoDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  int64_t fields[3] = {0, 0, 0};
  const size_t starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
  for (int f = 0; f < 3; ++f) {
    for (size_t k = 0; k < lengths[f]; ++k) {
      const char c = text[starts[f] + k];
      if (c < '0' || c > '9') return std::nullopt;
      fields[f] = fields[f] * 10 + (c - '0');
    }
  }
  const CivilDate date{fields[0], static_cast<int>(fields[1]), static_cast<int>(fields[2])};
  if (date.year == 0 || date.month < 1 || date.month > 12 || date.day < 1) return std::nullopt;
  // A day the calendar has comes back from its day number unchanged.
  if (CivilFromDays(DaysFromCivil(date)) != date) return std::nullopt;
  return date;
}

}  // namespace vk
