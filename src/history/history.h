// The history: a SQLite database that a daily job grows, so the figures of
// the days outlive the log. Its schema, for users to query with sqlite3, is
// in history/database.h.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "figures/figures.h"
#include "figures/output_target.h"

namespace vk {

// The writer of --history: a complete run replaces, in one transaction,
// every day it saw (the day's row and all its echoes' rows: the earlier
// days it counted to fill the history's gaps, its own) and touches no
// other day. A whole day is replaced only by a whole one; a partial day by
// any that saw at least as much of it (as many sessions and lines). A run
// that was not complete records nothing. Returns the reason
// when nothing was recorded; the database is then as it was. A new database
// is made with the umask, like the report.
std::optional<std::string> RecordHistory(const Figures& figures, const OutputTarget& target);

// How far back a nightly run counts the days the history lacks.
inline constexpr int kMostDaysToFill = 31;

// The first day a nightly run of `chosen` is to count for the history at
// `path`: the day after the last whole day it holds before `chosen`, at most
// kMostDaysToFill days back (that far back when it holds none, or there is
// no history yet); `chosen` itself when it lacks none. None when the
// history cannot be read: its recording will say why.
std::optional<CivilDate> FirstDayToFill(const std::string& path, CivilDate chosen);

}  // namespace vk
