#include "history/period.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <sqlite3.h>
#include <sys/stat.h>

#include "history/database.h"
#include "history/spans.h"
#include "io/replace_file.h"

namespace vk {

namespace {

struct RangeFigures {
  Totals totals;
  std::map<std::string, EchoFigures> echoes;  // by name, bytes compared
  int64_t days_recorded = 0;
};

void Add(EchoFigures& sum, const EchoFigures& day) {
  sum.incoming += day.incoming;
  sum.outgoing += day.outgoing;
  sum.duplicates += day.duplicates;
}

// The days of `range` the history holds, into `days` when given (one entry
// per calendar day of the range, in order), and their sums.
RangeFigures ReadRange(Database& db, const DateRange& range, std::vector<DayOfFigures>* days) {
  RangeFigures sums;
  const std::string first = IsoDate(range.first), last = IsoDate(range.last);
  const int64_t first_number = DaysFromCivil(range.first);
  auto day_at = [&](const std::string& date) -> DayOfFigures* {
    const std::optional<CivilDate> parsed = ParseIsoDate(date);
    if (!days || !parsed) return nullptr;
    const int64_t offset = DaysFromCivil(*parsed) - first_number;
    return offset >= 0 && offset < static_cast<int64_t>(days->size()) ? &(*days)[static_cast<size_t>(offset)] : nullptr;
  };
  Database::Statement day_rows(db,
                               "SELECT date, sessions, incoming, outgoing, duplicates, unknown_files FROM days "
                               "WHERE date BETWEEN ?1 AND ?2 ORDER BY date");
  day_rows.Bind(1, first).Bind(2, last);
  while (day_rows.Next()) {
    const Totals totals{day_rows.Number(2), day_rows.Number(3), day_rows.Number(4), day_rows.Number(5)};
    sums.totals += totals;
    ++sums.days_recorded;
    if (DayOfFigures* day = day_at(day_rows.Text(0))) {
      day->recorded = true;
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
    if (std::string row_date = echo_rows.Text(0); row_date != date) {
      date = std::move(row_date);
      day = day_at(date);
    }
    EchoFigures echo{echo_rows.Text(1), echo_rows.Number(2), echo_rows.Number(3), echo_rows.Number(4)};
    auto [sum, added] = sums.echoes.try_emplace(echo.name, EchoFigures{echo.name});
    Add(sum->second, echo);
    if (day) day->echoes.push_back(std::move(echo));
  }
  return sums;
}

std::vector<EchoFigures> Listed(std::map<std::string, EchoFigures>&& echoes) {
  std::vector<EchoFigures> list;
  list.reserve(echoes.size());
  for (auto& [name, echo] : echoes) list.push_back(std::move(echo));
  return list;
}

}  // namespace

std::optional<std::string> ReadPeriod(const std::string& path, const DateRange& range, PeriodFigures& period) {
  const std::string database = ResolvedPath(path);
  struct stat st;
  if (::stat(database.c_str(), &st) != 0) return std::string(std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return std::string("it is not a regular file");
  try {
    Database db(database, SQLITE_OPEN_READONLY);
    const int schema = SchemaOf(db);
    if (schema == 0) return std::string("it holds no history yet");
    PeriodFigures read;
    read.name = period.name;
    read.quiet_days = period.quiet_days;
    read.top = period.top;
    Figures& figures = read.figures;
    Database::Statement bbs(db, "SELECT value FROM meta WHERE key = 'bbs'");
    if (bbs.Next()) figures.bbs = bbs.Text(0);
    figures.first_day = range.first;
    figures.last_day = range.last;
    figures.generated = period.figures.generated;
    figures.days.resize(static_cast<size_t>(range.days()));
    for (size_t d = 0; d < figures.days.size(); ++d) {
      figures.days[d].date = AddDays(range.first, static_cast<int64_t>(d));
      figures.days[d].recorded = false;
    }
    RangeFigures now = ReadRange(db, range, &figures.days);
    figures.totals = now.totals;
    figures.echoes = Listed(std::move(now.echoes));
    figures.session_found = now.days_recorded > 0;
    RangeFigures before = ReadRange(db, RangeBefore(range), nullptr);
    read.before_totals = before.totals;
    read.before_echoes = Listed(std::move(before.echoes));
    read.before_days_recorded = before.days_recorded;
    read.spans = EchoSpansUntil(db, schema, range.last);
    period = std::move(read);
  } catch (const DatabaseError& error) {
    return error.reason;
  }
  return std::nullopt;
}

}  // namespace vk
