// The figures' pieces as every JSON output writes them, so that the
// nightly export and the period report name and order them alike.
#pragma once

#include <vector>

#include "export/json_writer.h"
#include "figures/figures.h"

namespace vk {

// An echo's keys, "name", "incoming", "outgoing", "duplicates", into an
// object begun by the caller.
void WriteEchoKeys(JsonWriter& json, const EchoFigures& echo);

// The echoes as an array of objects of those keys.
void WriteEchoes(JsonWriter& json, const std::vector<EchoFigures>& echoes);

// The four numbers of the console summary, "incoming", "outgoing",
// "duplicates", "unknown_files", into an object begun by the caller.
void WriteCounts(JsonWriter& json, const Totals& counts);

}  // namespace vk
