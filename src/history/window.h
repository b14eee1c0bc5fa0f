// What the outputs show of the history beside their figures: the first day
// it holds, its last calendar months, a nightly page's last days, and each
// echo's first and last day. The period report and a nightly run's page
// read it here, through the history's owner (history/history.h); the page
// never opens the database itself.
#pragma once

#include <string>

#include "figures/figures.h"
#include "history/database.h"

namespace vk {

// Fills `window` from an open history of version `schema`, up to `last`:
// the first day it holds, each echo's span, and the kTrendMonths calendar
// months that end with `last`'s (that month up to `last`); with
// `recent_days`, as many calendar days ending with `last` too (those it
// lacks marked as not recorded).
void ReadWindow(Database& db, int schema, CivilDate last, int recent_days, HistoryWindow& window);

}  // namespace vk
