#include "calendar/period.h"

namespace vk {

namespace {

constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};

DateRange CalendarMonth(int64_t year, int month) {
  const CivilDate next = month == 12 ? CivilDate{year + 1, 1, 1} : CivilDate{year, month + 1, 1};
  return DateRange{CivilDate{year, month, 1}, AddDays(next, -1)};
}

// A calendar month's period: compared with the calendar month before.
Period MonthPeriod(int64_t year, int month) {
  const int64_t before_year = month == 1 ? year - 1 : year;
  const int before_month = month == 1 ? 12 : month - 1;
  return Period{CalendarMonth(year, month), CalendarMonth(before_year, before_month),
                std::string(kMonthNames[before_month - 1]) + " " + std::to_string(before_year)};
}

// Any other range: compared with as many days before it.
Period DaysPeriod(const DateRange& days) {
  const DateRange before = RangeBefore(days);
  return Period{days, before, RangeText(before)};
}

}  // namespace

std::optional<Period> PeriodOf(std::string_view period, CivilDate today, std::string& problem) {
  if (period == "week") return DaysPeriod(DateRange{AddDays(today, -7), AddDays(today, -1)});
  if (period == "month") {
    return today.month == 1 ? MonthPeriod(today.year - 1, 12) : MonthPeriod(today.year, today.month - 1);
  }
  if (period.size() == 7) {
    if (std::optional<CivilDate> first = ParseIsoDate(std::string(period) + "-01")) {
      return MonthPeriod(first->year, first->month);
    }
  }
  if (const size_t dots = period.find(".."); dots != std::string_view::npos) {
    const std::optional<CivilDate> first = ParseIsoDate(period.substr(0, dots));
    const std::optional<CivilDate> last = ParseIsoDate(period.substr(dots + 2));
    if (first && last) {
      if (DaysFromCivil(*last) < DaysFromCivil(*first)) {
        problem = "--period " + std::string(period) + ": the range ends before it begins";
        return std::nullopt;
      }
      return DaysPeriod(DateRange{*first, *last});
    }
  }
  problem = "--period must be week, month, YYYY-MM or YYYY-MM-DD..YYYY-MM-DD, not \"" + std::string(period) + "\"";
  return std::nullopt;
}

DateRange RangeBefore(const DateRange& range) {
  return DateRange{AddDays(range.first, -range.days()), AddDays(range.first, -1)};
}

std::string RangeText(const DateRange& range) {
  if (range.first == range.last) return IsoDate(range.first);
  return IsoDate(range.first) + ".." + IsoDate(range.last);
}

}  // namespace vk
