/*
 * Turns the stored rows of a date range into sums and, when the caller wants them, into a list of
 * days. CalendarDays lays out one unrecorded entry per date; ReadRange then makes two passes,
 * first over the day rows and then over the echo rows, finding each date's entry by its distance
 * from the range's first day.
 */
#include "history/range.h"

namespace vk {

std::vector<DayOfFigures> CalendarDays(const DateRange& range) {
  std::vector<DayOfFigures> days(static_cast<size_t>(range.days()));
  for (size_t d = 0; d < days.size(); ++d) {
    days[d].date = AddDays(range.first, static_cast<int64_t>(d));
    days[d].recorded = false;
  }
  return days;
}

RangeFigures ReadRange(Database& db, int schema, const DateRange& range, std::vector<DayOfFigures>* days) {
  RangeFigures sums;
  const std::string first = IsoDate(range.first), last = IsoDate(range.last);
  const int64_t first_number = DaysFromCivil(range.first);
  // With a range that begins on 2024-03-01, a row of 2024-03-03 has offset 2, the third entry.
  // Null means the row counts in the sums only: no list was given, the date does not parse, or it
  // lies outside the list.
  auto day_at = [&](const std::string& date) -> DayOfFigures* {
    const std::optional<CivilDate> parsed = ParseIsoDate(date);
    if (!days || !parsed) return nullptr;
    const int64_t offset = DaysFromCivil(*parsed) - first_number;
    return offset >= 0 && offset < static_cast<int64_t>(days->size()) ? &(*days)[static_cast<size_t>(offset)] : nullptr;
  };
  // ISO dates sort as text in calendar order, so BETWEEN selects the right days, both ends
  // included.
  const std::string day_sql = std::string("SELECT date, sessions, incoming, outgoing, duplicates, unknown_files, ") +
                              PartialOfDay(schema) + " FROM days WHERE date BETWEEN ?1 AND ?2 ORDER BY date";
  Database::Statement day_rows(db, day_sql.c_str());
  day_rows.Bind(1, first).Bind(2, last);
  while (day_rows.Next()) {
    const Totals totals{day_rows.Number(2), day_rows.Number(3), day_rows.Number(4), day_rows.Number(5)};
    const bool partial = day_rows.Number(6) != 0;
    sums.totals += totals;
    ++sums.days_recorded;
    sums.days_partial += partial;
    if (DayOfFigures* day = day_at(day_rows.Text(0))) {
      day->recorded = true;
      day->partial = partial;
      day->sessions = day_rows.Number(1);
      day->totals = totals;
    }
  }
  Database::Statement echo_rows(db,
                                "SELECT date, echo, incoming, outgoing, duplicates FROM echo_days "
                                "WHERE date BETWEEN ?1 AND ?2 ORDER BY date, echo");
  echo_rows.Bind(1, first).Bind(2, last);
  std::string date;
  DayOfFigures* day = nullptr;
  while (echo_rows.Next()) {
    // Rows come ordered by date, so the entry is looked up once per date, not once per echo.
    if (std::string row_date = echo_rows.Text(0); row_date != date) {
      date = std::move(row_date);
      day = day_at(date);
    }
    EchoFigures echo{echo_rows.Text(1), echo_rows.Number(2), echo_rows.Number(3), echo_rows.Number(4)};
    // Starts a zero sum at a name's first row and finds the existing one after that. It must come
    // before the move below, which empties `echo`.
    auto [sum, added] = sums.echoes.try_emplace(echo.name, EchoFigures{echo.name});
    sum->second.Add(echo);
    if (day) day->echoes.push_back(std::move(echo));
  }
  return sums;
}

}  // namespace vk
