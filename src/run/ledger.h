// What the scan and the count passes learn beyond the run's own counters,
// for the outputs beside the report: the days of the counted lines, each
// count pass's groups of names, the unknown files' names and the days of
// the first and last session start. The scan's kernel fills its parts of
// it without knowing the run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "calendar/calendar.h"
#include "figures/figures.h"

namespace vk {

// A run of equal names in a sorted list, as a count pass closes it.
struct NameCount {
  std::string name;
  int64_t count = 0;
};

// What a day of the scan is counted for.
enum class DayUse {
  kReported,   // the chosen day and the days after it: the run's own figures
  kFillsGap,   // a day before the chosen one, counted for the history alone
  kUncounted,  // lines before the chosen day's first session start that
               // belong to no day to fill: counted for nothing
};

// A day of the scan, or a stretch of one: the counted lines from a session
// start of that day to the first session start of a later day (a day is
// two stretches where the report's lines begin inside it: the two follow
// each other, of the same date and use). Its figures are those every
// output shows of a day (the date, the sessions, the totals, whether it is
// partial: the run could not have seen all of it, as its own date, or a day
// the first log read begins on while a rotated log lies beside that log
// unread; a run that is not complete has only partial days), its echoes
// made from the groups the sorts count.
struct DayOfRun {
  DayOfFigures figures;  // its echoes are made by the figures of the run
  DayUse use = DayUse::kReported;
  // Its lines are the report's: the chosen day's first session start, as
  // the report finds it, stands at or before it.
  bool in_report = false;
  // Where the day begins in each name list (incoming, outgoing,
  // duplicates), as a byte offset: the start of its first name's line.
  uint64_t first_byte[3] = {0, 0, 0};
  // The day's names in each list, counted, in the line sort's order, empty
  // names included: set by the sorts of the name lists.
  std::vector<NameCount> groups[3];
};

// The days of the first and the last session start in the logs, in the
// order they were read.
struct SessionDaysSeen {
  std::optional<CivilDate> first, last;
};

struct Ledger {
  // Names and groups are kept only when an output was asked for; the
  // groups of each count pass are in the line sort's order, empty names
  // included.
  std::string unknown_file_names;  // in log order, each ended by a LF (no name holds one)
  std::vector<NameCount> incoming_groups, outgoing_groups, duplicate_groups;
  // The days from the first counted session on, in date order: those
  // counted to fill the history first, then the chosen day and the days
  // after it; none of the chosen day's when its session was not found.
  std::vector<DayOfRun> days;
  SessionDaysSeen sessions_seen;  // in the logs read; found only when the chosen day's was not
};

}  // namespace vk
