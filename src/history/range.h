// The days of a range of dates as the history holds them: what a period
// report and the page's window of days read.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "calendar/period.h"
#include "figures/figures.h"
#include "history/database.h"

namespace vk {

// Every calendar day of `range`, in order, none recorded yet.
std::vector<DayOfFigures> CalendarDays(const DateRange& range);

// The sums of the days of a range the history holds.
struct RangeFigures {
  Totals totals;
  std::map<std::string, EchoFigures> echoes;  // by name, bytes compared
  int64_t days_recorded = 0;
  int64_t days_partial = 0;  // of those recorded
};

// Reads the days of `range` the history (of version `schema`) holds: into
// `days` when given (as CalendarDays(range) made it: each day found is
// marked recorded, with its sessions, totals, echoes and whether it is
// partial), and their sums.
RangeFigures ReadRange(Database& db, int schema, const DateRange& range, std::vector<DayOfFigures>* days);

}  // namespace vk
