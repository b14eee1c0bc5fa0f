/*
 * Turns the words for a period into the days it covers and the earlier days it is compared with.
 * PeriodOf recognises the form and passes the days to MonthPeriod or DaysPeriod, which find and
 * name the earlier range. Nothing is kept between calls, and the current day comes from the
 * caller.
 */
#include "calendar/period.h"

namespace vk {

DateRange CalendarMonth(int64_t year, int month) {
  const CivilDate next = month == 12 ? CivilDate{year + 1, 1, 1} : CivilDate{year, month + 1, 1};
  // The day before the next month's first is the last day, so month lengths and leap years are
  // left to AddDays.
  return DateRange{CivilDate{year, month, 1}, AddDays(next, -1)};
}

DateRange MonthsBefore(const CivilDate& date, int months) {
  // Months counted from January of year 0: January 2026 less 1 is 24311, which is year 2025, month
  // 12.
  const int64_t index = date.year * 12 + (date.month - 1) - months;
  // Division truncates toward zero, so a negative index is shifted to round down: -1 gives year
  // -1, month 12, where plain division would give year 0, month 0.
  const int64_t year = index >= 0 ? index / 12 : (index - 11) / 12;
  return CalendarMonth(year, static_cast<int>(index - year * 12) + 1);
}

std::string MonthText(int64_t year, int month) {
  return std::string(EnglishMonthName(month)) + " " + std::to_string(year);
}

namespace {

// A calendar month's period: compared with the calendar month before.
Period MonthPeriod(int64_t year, int month) {
  const int64_t before_year = month == 1 ? year - 1 : year;
  const int before_month = month == 1 ? 12 : month - 1;
  return Period{CalendarMonth(year, month), CalendarMonth(before_year, before_month),
                MonthText(before_year, before_month)};
}

// Any other range: compared with as many days before it.
Period DaysPeriod(const DateRange& days) {
  const DateRange before = RangeBefore(days);
  return Period{days, before, RangeText(before)};
}

}  // namespace

std::optional<Period> PeriodOf(std::string_view period, CivilDate today, Status* why) {
  if (period == "week") return DaysPeriod(DateRange{AddDays(today, -7), AddDays(today, -1)});
  if (period == "month") {
    return today.month == 1 ? MonthPeriod(today.year - 1, 12) : MonthPeriod(today.year, today.month - 1);
  }
  // Seven characters that name no month fall through to the range test and then to the general
  // message.
  if (period.size() == 7) {
    if (std::optional<CivilDate> first = ParseIsoDate(std::string(period) + "-01")) {
      return MonthPeriod(first->year, first->month);
    }
  }
  if (const size_t dots = period.find(".."); dots != std::string_view::npos) {
    const std::optional<CivilDate> first = ParseIsoDate(period.substr(0, dots));
    const std::optional<CivilDate> last = ParseIsoDate(period.substr(dots + 2));
    if (first && last) {
      // Equal ends pass as a one-day range; only reversed ones get this reason.
      if (*last < *first) {
        if (why) *why = Status::Failure("--period " + std::string(period) + ": the range ends before it begins");
        return std::nullopt;
      }
      return DaysPeriod(DateRange{*first, *last});
    }
  }
  if (why) {
    *why = Status::Failure("--period must be week, month, YYYY-MM or YYYY-MM-DD..YYYY-MM-DD, not \"" +
                           std::string(period) + "\"");
  }
  return std::nullopt;
}

DateRange RangeBefore(const DateRange& range) {
  // 2026-11-30..2026-12-06 has 7 days, so the result is 2026-11-23..2026-11-29.
  return DateRange{AddDays(range.first, -range.days()), AddDays(range.first, -1)};
}

std::string RangeText(const DateRange& range) {
  if (range.first == range.last) return IsoDate(range.first);
  return IsoDate(range.first) + ".." + IsoDate(range.last);
}

}  // namespace vk
