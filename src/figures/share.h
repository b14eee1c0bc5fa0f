// An echo's share of a total, as the report has always written it; the
// page and the period report write the same figure.
#pragma once

#include <cstdint>
#include <string>

namespace vk {

// count / total * 1000 / 10 in extended precision, stored as a double.
double Share(int64_t count, int64_t total);

// The share written with three decimals, right-aligned in 8 columns.
std::string ShareText(double share);

// The share as a reader sees it beside a count: "12.500%", and "0.000%"
// for no messages, even of a total of none.
std::string SharePercent(int64_t count, int64_t total);

}  // namespace vk
