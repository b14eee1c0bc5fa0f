// A period's figures, read from the history alone: the period report's
// source. The database is opened read-only and never changed.
#pragma once

#include <optional>
#include <string>

#include "calendar/period.h"
#include "figures/figures.h"

namespace vk {

// Fills `period` with the figures of `days` from the history at `path`:
// every calendar day (those the history lacks marked as not recorded,
// partial ones as partial), the echoes with traffic in it, the period
// before it, the first day the history holds, and each echo's first and
// last day of traffic up to the period's end. Reads every schema version.
// Returns the reason when the history cannot be read (a missing file, not
// a regular file, not a history, damaged); `period` is then left as it
// was.
std::optional<std::string> ReadPeriod(const std::string& path, const Period& days, PeriodFigures& period);

}  // namespace vk
