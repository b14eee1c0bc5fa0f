// A period's figures, read from the history alone: the period report's
// source. The database is opened read-only and never changed.
#pragma once

#include <optional>
#include <string>

#include "calendar/period.h"
#include "figures/figures.h"

namespace vk {

// Fills `period` with the figures of `range` from the history at `path`:
// every calendar day of the range (those the history lacks marked as not
// recorded), the echoes with traffic in it, the period of the same length
// before it, and each echo's first and last day of traffic up to the
// range's end. Reads schema versions 1 and 2. Returns the reason when the
// history cannot be read (a missing file, not a regular file, not a
// history, damaged); `period` is then left as it was.
std::optional<std::string> ReadPeriod(const std::string& path, const DateRange& range, PeriodFigures& period);

}  // namespace vk
