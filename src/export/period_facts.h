// What a period's text and JSON both tell: each echo's row, busiest
// first, with its traffic in the period before; the busiest day; the
// traffic of the period before, when that period is whole.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "figures/figures.h"

namespace vk {

struct EchoRow {
  const EchoFigures* echo;
  std::optional<int64_t> before;  // its traffic in the period before; none when no day of it was recorded
};

// Every echo of a period's figures with traffic or duplicates, busiest
// first.
std::vector<EchoRow> Rows(const Figures& figures);

// Each echo's first and last day, as the history's window holds them.
const std::vector<EchoSpan>& SpansOf(const Figures& figures);

// Incoming and outgoing together.
int64_t Traffic(const Totals& totals);

// The recorded day with the most traffic, the earliest of equals.
const DayOfFigures* BusiestDay(const Figures& figures);

// The total's traffic in the period before, when that period is whole.
std::optional<int64_t> TrafficBeforeOf(const PeriodContext& period);

}  // namespace vk
