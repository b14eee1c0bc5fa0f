// The day's figures as JSON and CSV, for web pages, graphs and
// spreadsheets, beside the report when the command line asks for them.
#pragma once

#include <string>
#include <vector>

#include "run/run_state.h"

namespace vk {

// One entry per distinct echo name, names compared byte for byte, in the
// line sort's order, with the counts under that exact name: the groups the
// count passes kept, merged.
std::vector<EchoFigures> EchoFiguresOf(const RunState& run);

// The JSON object of the run's figures (names that are not UTF-8 get
// U+FFFD for each bad byte), ended with a line feed.
std::string JsonExport(const RunState& run, const std::vector<EchoFigures>& echoes, bool complete);

// "echo,incoming,outgoing,duplicates", then a line per echo; CR LF ends
// every line, and a field holding a comma, quote, CR or LF is quoted.
std::string CsvExport(const std::vector<EchoFigures>& echoes);

// Writes the exports asked for, each whole or not at all. A failure is
// told on standard error and leaves the previous file; returns false then.
bool WriteExports(RunState& run, bool complete);

}  // namespace vk
