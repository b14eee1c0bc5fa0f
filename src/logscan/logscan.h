// The log scan: the chosen day, and the names and counters taken from the
// mail utility's log from the chosen day's first session start onwards.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/regional.h"
#include "run/run_state.h"

namespace vk {

// `today` minus `days_back` days; a day after 31 December 9999 is taken as
// that day.
CivilDate ChosenDay(CivilDate today, int32_t days_back);

// "MMM DD YYYY" of `today` minus `days_back` days. A day after 31 December
// 9999 is taken as that day; a day before 1 January of year 1 gives a text
// longer than 11 characters, which no session-start line can match.
std::string ChosenDateText(const Regional& regional, CivilDate today, int32_t days_back);

// A session-start line of the chosen day: " MUTIL " in the line and the (up
// to) 11 characters from position 41 equal to `logdate`.
bool IsSessionStart(std::string_view line, std::string_view logdate);

// Offset in `text` of the first session-start line of `logdate`, or npos.
// `text` holds whole lines, each ended by CR or LF (the last may lack its end).
size_t FindSessionStart(std::string_view text, std::string_view logdate);

// The date texts a session start of the chosen day holds at its 41st
// character: the mail utility writes English month names whatever the
// system's language, so the English text first, then the regional one
// (the target date text) where it differs, so that no language hides a
// day and every day a regional text found is found still.
std::vector<std::string> ChosenDateTexts(const RunState& run);

// DATECHECK: sets the target date from today's date and the days back.
void FixChosenDate(RunState& run);

// Why nothing was counted when the chosen day's session start was not in
// the logs, as one line for the user: the date texts sought, the logs read
// and the session days seen in them.
std::string NoSessionProblem(const RunState& run);

// LOGREAD: reads the logs, oldest first (logscan/log_order.h), writes the
// three name lists and counts what it finds from the chosen day's first
// session start on. A file failure is reported: one in reading a log ends
// that log and the scan goes on with the next, any other ends the scan.
// Closing a log that could not be opened afterwards is fatal, as a missing
// log has always been; a log the reading order leaves out that cannot be
// read is reported all the same.
//
// With the days followed and run.first_day_to_fill set, the days from the
// day it gives up to the chosen day are counted too, for the history alone
// (DayUse::kFillsGap): they begin in the name lists before the target
// day's part, and the run's counts and unknown files are the chosen day's
// on. Each day is marked partial when the run could not see all of it.
void ScanLog(RunState& run);

}  // namespace vk
