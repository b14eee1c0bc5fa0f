// The tally chain between the log scan and the report: blank-line filters,
// grouped counts over sorted name lists, and the merging of an echo's rows.
#pragma once

#include <string>
#include <string_view>

#include "run/run_state.h"
#include "tally/rows.h"

namespace vk {

// Copy a sorted file into "logreado2.txt" without its empty lines.
void CLEARBLANK(RunState& run);   // from the sorted outgoing names
void CLEARBLANKS(RunState& run);  // from the sorted merged and duplicate rows

// One count row per run of equal names: incoming and outgoing rows into
// "logread.rpt", duplicate rows appended to "echocount.rpt".
void COUNTMSGS(RunState& run);
void COUNTDUPES(RunState& run);

// Leader-partner merges: an echo's outgoing row into its incoming row, then
// its duplicate row into the row that carries its incoming count.
void COMBINE(RunState& run);
void COMBINEDUPES(RunState& run);

// The rows a merge writes, exposed for tests.
std::string InOutRow(std::string_view outgoing_leader, std::string_view incoming_partner);
std::string OutgoingOnlyRow(std::string_view outgoing_leader);
std::string WithDuplicates(std::string_view duplicate_leader, std::string_view partner);

}  // namespace vk
