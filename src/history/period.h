// A period's figures, read from the history alone: the period report's
// source.
#pragma once

#include "calendar/period.h"
#include "figures/figures.h"
#include "history/database.h"

namespace vk {

// Fills `period`, a period report's figures (its context, figures.period,
// as the caller set it: name, top, quiet days), with those of `days` from
// a history of version `schema`: every calendar day (those the history
// lacks marked as not recorded, partial ones as partial), the echoes with
// traffic in it, the period before it, the first day the history holds,
// and each echo's first and last day of traffic up to the period's end.
// Reads every schema version. Raises a DatabaseError; `period` is then
// left as it was.
void ReadPeriodFigures(Database& db, int schema, const Period& days, Figures& period);

}  // namespace vk
