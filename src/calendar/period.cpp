#include "calendar/period.h"

namespace vk {

namespace {

CivilDate FirstOfMonth(int64_t year, int month) { return CivilDate{year, month, 1}; }

CivilDate LastOfMonth(int64_t year, int month) {
  const CivilDate next = month == 12 ? CivilDate{year + 1, 1, 1} : CivilDate{year, month + 1, 1};
  return AddDays(next, -1);
}

}  // namespace

std::optional<DateRange> PeriodRange(std::string_view period, CivilDate today, std::string& problem) {
  if (period == "week") return DateRange{AddDays(today, -7), AddDays(today, -1)};
  if (period == "month") {
    const int64_t year = today.month == 1 ? today.year - 1 : today.year;
    const int month = today.month == 1 ? 12 : today.month - 1;
    return DateRange{FirstOfMonth(year, month), LastOfMonth(year, month)};
  }
  if (period.size() == 7) {
    if (std::optional<CivilDate> first = ParseIsoDate(std::string(period) + "-01")) {
      return DateRange{*first, LastOfMonth(first->year, first->month)};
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
      return DateRange{*first, *last};
    }
  }
  problem = "--period must be week, month, YYYY-MM or YYYY-MM-DD..YYYY-MM-DD, not \"" + std::string(period) + "\"";
  return std::nullopt;
}

DateRange RangeBefore(const DateRange& range) {
  return DateRange{AddDays(range.first, -range.days()), AddDays(range.first, -1)};
}

}  // namespace vk
