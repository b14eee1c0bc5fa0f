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

// The same numbers as an object of their own.
void WriteTotals(JsonWriter& json, const Totals& totals);

// A day's two shapes. A nightly run's days, all seen, have their counts
// beside "date"; a period's days, which the history may lack, say so in
// "recorded" and nest their counts in "totals" (zeros for a missing day),
// so that a missing day is never read as a quiet one. Scripts read both
// as they are.
enum class DayShape { kSeen, kOfPeriod };

// The days as an array of objects: "date", ("recorded",) "partial",
// "sessions", the counts in the shape's place, and "echoes".
void WriteDays(JsonWriter& json, const std::vector<DayOfFigures>& days, DayShape shape);

}  // namespace vk
