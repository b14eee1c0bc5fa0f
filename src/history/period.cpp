/*
 * Builds a period report's figures in a copy of the caller's and hands the finished copy back in
 * one step. The period and the one before it each go through ReadRange, whose echo maps Listed
 * turns into vectors; ReadWindow then adds the longer view up to the period's end.
 */
#include "history/period.h"

#include <map>

#include "history/range.h"
#include "history/window.h"

namespace vk {

namespace {

std::vector<EchoFigures> Listed(std::map<std::string, EchoFigures>&& echoes) {
  std::vector<EchoFigures> list;
  list.reserve(echoes.size());
  // Walking the map keeps its order, so the list comes out sorted by name.
  for (auto& [name, echo] : echoes) list.push_back(std::move(echo));
  return list;
}

}  // namespace

void ReadPeriodFigures(Database& db, int schema, const Period& days, Figures& period) {
  const DateRange& range = days.days;
  // The caller's settings (name, top, quiet days, when made) carried whole.
  Figures figures = period;
  PeriodContext& read = figures.period ? *figures.period : figures.period.emplace();
  Database::Statement bbs(db, "SELECT value FROM meta WHERE key = 'bbs'");
  // With no stored name the caller's stays.
  if (bbs.Next()) figures.bbs = bbs.Text(0);
  figures.first_day = range.first;
  figures.last_day = range.last;
  figures.days = CalendarDays(range);
  RangeFigures now = ReadRange(db, schema, range, &figures.days);
  figures.totals = now.totals;
  figures.echoes = Listed(std::move(now.echoes));
  figures.session_found = now.days_recorded > 0;
  // No day list is passed: the period before is shown by its sums alone.
  RangeFigures before = ReadRange(db, schema, days.before, nullptr);
  read.before_first = days.before.first;
  read.before_last = days.before.last;
  read.before_name = days.before_name;
  read.before_totals = before.totals;
  read.before_echoes = Listed(std::move(before.echoes));
  read.before_days_recorded = before.days_recorded;
  read.before_days_partial = before.days_partial;
  ReadWindow(db, schema, range.last, 0, figures.history.emplace());
  // The one write to `period`, after every read that can raise, so a failure leaves it untouched.
  period = std::move(figures);
}

}  // namespace vk
