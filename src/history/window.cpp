/*
 * Gathers the longer view shown beside a report's figures: the history's first day, monthly
 * totals, echo spans and, on request, the last days. ReadWindow runs the steps in turn over one
 * open database, and ReadMonths lays out the months before filling in those that have rows.
 */
#include "history/window.h"

#include <algorithm>

#include "calendar/period.h"
#include "history/range.h"
#include "history/spans.h"

namespace vk {

namespace {

// The kTrendMonths months that end with `last`'s, the last one up to `last`.
std::vector<MonthOfFigures> ReadMonths(Database& db, int schema, CivilDate last) {
  std::vector<MonthOfFigures> months;
  // Counts down so that the oldest month comes first.
  for (int back = kTrendMonths - 1; back >= 0; --back) {
    const DateRange month = MonthsBefore(last, back);
    // The last month stops at `last`: for 2024-03-15 it counts 15 days, not 31.
    const int64_t end = std::min(DaysFromCivil(month.last), DaysFromCivil(last));
    months.push_back(MonthOfFigures{month.first.year, month.first.month, end - DaysFromCivil(month.first) + 1});
  }
  const std::string sql = std::string("SELECT substr(date, 1, 7), count(*), sum(") + PartialOfDay(schema) +
                          "), sum(incoming), sum(outgoing), sum(duplicates), sum(unknown_files) FROM days "
                          "WHERE date BETWEEN ?1 AND ?2 GROUP BY 1";
  Database::Statement rows(db, sql.c_str());
  rows.Bind(1, IsoDate(MonthsBefore(last, kTrendMonths - 1).first)).Bind(2, IsoDate(last));
  while (rows.Next()) {
    // "2024-03" becomes "2024-03-01", a full date that can be parsed. Months without rows keep the
    // entry made above.
    const std::optional<CivilDate> month = ParseIsoDate(rows.Text(0) + "-01");
    if (!month) continue;
    for (MonthOfFigures& m : months) {
      if (m.year != month->year || m.month != month->month) continue;
      m.days_recorded = rows.Number(1);
      m.days_partial = rows.Number(2);
      m.totals = Totals{rows.Number(3), rows.Number(4), rows.Number(5), rows.Number(6)};
    }
  }
  return months;
}

}  // namespace

void ReadWindow(Database& db, int schema, CivilDate last, int recent_days, HistoryWindow& window) {
  Database::Statement first_day(db, "SELECT min(date) FROM days");
  // min() over an empty table still returns one row, holding NULL, so both tests are needed.
  if (first_day.Next() && !first_day.IsNull(0)) window.begins = ParseIsoDate(first_day.Text(0));
  window.months = ReadMonths(db, schema, last);
  window.spans = EchoSpansUntil(db, schema, last);
  if (recent_days > 0) {
    // Both ends count: 7 days up to the 15th begin on the 9th.
    const DateRange recent{AddDays(last, 1 - recent_days), last};
    window.recent = CalendarDays(recent);
    // Called for the entries it fills, which CalendarDays must have made first; the sums are
    // dropped.
    ReadRange(db, schema, recent, &window.recent);
  }
}

}  // namespace vk
