// veskarune --history FILE --period PERIOD [OUTPUTS] [--top N]
// [--quiet-days N]: the period report, from the history alone. It takes no
// lock and writes no countech.rpt; the history is opened read-only and
// never changed.
#pragma once

#include "calendar/calendar.h"
#include "sequence/command_line.h"

namespace vk {

// Prints the report of the period `line` names (the day being `now`'s) on
// standard output and writes the outputs asked for. Returns the exit
// status: 2 for a period that names no days, 1 when the history cannot be
// read, holds no day of the period, an output failed or standard output
// could not be written, 128 + the signal when SIGTERM, SIGINT or SIGHUP
// stopped it (an output it was writing is then as it was), else 0.
int RunPeriodReport(const Request& line, const LocalTime& now, bool console_lost);

}  // namespace vk
