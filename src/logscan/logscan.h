// The log scan: the target day, and the names and counters taken from the
// mail utility's log from the target day's first session start onwards.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "run/regional.h"
#include "run/run_state.h"

namespace vk {

// "MMM DD YYYY" of `today` minus `days_back` days. A day after 31 December
// 9999 is taken as that day; a day before 1 January of year 1 gives a text
// longer than 11 characters, which no session-start line can match.
std::string TargetDateText(const Regional& regional, CivilDate today, int32_t days_back);

// A session-start line of the target day: " MUTIL " in the line and the (up
// to) 11 characters from position 41 equal to `logdate`.
bool IsSessionStart(std::string_view line, std::string_view logdate);

// The characters from `pos` (0-based) up to the next space or the end;
// empty when `pos` is past the end or holds a space.
std::string_view NameAt(std::string_view line, size_t pos);

// What one log line contributes once the target session has started.
struct LineFindings {
  bool import = false;        // " Import #": counted
  bool import_named = false;  // ... and " to " follows somewhere: a name
  bool exported = false;      // "Export "
  bool duplicate = false;     // "Duplicate message found in "
  bool unknown_file = false;  // "Unknown inbound file "
  std::string_view import_name, export_name, duplicate_name;
};
LineFindings ScanLine(std::string_view line);

// Sets LOGDATE from today's date and PARM1.
void DATECHECK(RunState& run);

// Reads the log, writes the three name lists and counts IMSG, OMSG, COUNTD
// and UNK. A file failure in the scan is reported and ends the scan; closing
// a file that is not open afterwards (the log was missing) is fatal.
void LOGREAD(RunState& run);

}  // namespace vk
