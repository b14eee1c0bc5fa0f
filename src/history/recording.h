// The days of a run written into the history's database, inside the
// transaction its owner holds (history/history.h).
#pragma once

#include <cstdint>
#include <string>

#include "calendar/calendar.h"
#include "figures/figures.h"
#include "history/database.h"

namespace vk {

// A database SQLite finds damaged is not added to: new days written into
// a torn file could be lost with it, or hide the damage until a backup of
// the good file is gone too. Raises a DatabaseError that says so, with
// what to do about the history the user knows as `path`.
void RequireIntact(Database& db, const std::string& path);

// Whether a database of `size` bytes is to be checked whole before a run
// of `today` records into it: a small one every time, a large one once a
// week (the day of the last check is kept in meta as "checked").
bool CheckDue(Database& db, int64_t size, const CivilDate& today);

// Replaces every day the figures hold (the earlier days counted to fill
// the history's gaps, then the run's own): each day's row and all its
// echoes' rows, and no other day. A whole day is replaced only by a whole
// one; a partial day by any that saw at least as much of it (as many
// sessions and lines). The schema, of version `schema` (0: none yet), is
// made or brought to the current version first; meta keeps the BBS name,
// and the day of the check when `checked`. Raises a DatabaseError; the
// caller's transaction is then to be rolled back.
void RecordDays(Database& db, int schema, const Figures& figures, bool checked);

}  // namespace vk
