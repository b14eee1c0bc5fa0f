// The tally chain between the log scan and the report: blank-line filters,
// grouped counts over sorted name lists, and the merging of an echo's rows.
#pragma once

#include <string>
#include <string_view>

#include "run/run_state.h"
#include "tally/rows.h"

namespace vk {

// Copy a sorted file into "logreado2.txt" without its empty lines. A file
// failure is reported and ends the step.
void DropBlankOutgoingNames(RunState& run);  // CLEARBLANK: the sorted outgoing names
void DropBlankMergedRows(RunState& run);     // CLEARBLANKS: the sorted merged and duplicate rows

// One count row per run of equal names. A file failure is reported (each in
// its own form) and ends the step.
// COUNTMSGS: incoming and outgoing rows, with shares, into "logread.rpt".
void CountMessages(RunState& run);
// COUNTDUPES: duplicate rows appended to "echocount.rpt", then an empty line.
void CountDuplicates(RunState& run);

// Leader-partner merges; a file failure is fatal.
// COMBINE: an echo's outgoing row into its incoming row.
void MergeOutgoingRows(RunState& run);
// COMBINEDUPES: an echo's duplicate row into the row that carries its
// incoming count.
void MergeDuplicateRows(RunState& run);

// The rows a merge writes, exposed for tests.
std::string InOutRow(std::string_view outgoing_leader, std::string_view incoming_partner);
std::string OutgoingOnlyRow(std::string_view outgoing_leader);
std::string WithDuplicates(std::string_view duplicate_leader, std::string_view partner);

}  // namespace vk
