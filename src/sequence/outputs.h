// The outputs the command line can ask for beside the report, one row
// each: its option, its help line, what a failure says and its writer. The
// command line's parser, --help and the step that writes the outputs all
// read this table; a new format is one row and one writer.
//
// An output never replaces the log, the report, a working file or another
// output, and only ever replaces a regular file: a path that leads to
// anything else is a usage error before the run, and is refused again when
// the output is written.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "figures/figures.h"
#include "figures/output_target.h"
#include "history/history.h"
#include "run/run_state.h"

namespace vk {

// How an output stands to the history: the history itself, or an output
// that reads it and so is written after it.
enum class HistoryUse { kNone, kRecords, kReads };

struct OutputFormat {
  std::string_view option;   // "--json"; "--json=FILE" works too
  std::string_view help;     // what --help says after "--json FILE"
  std::string_view failure;  // "Export: cannot write": followed by " FILE: reason"
  bool lists_unknown_files;  // it needs the names of the unknown inbound files
  bool by_day;               // it needs each day's figures
  HistoryUse history;
  // Writes the figures to the target's path. Returns the reason when it
  // could not; what stood there is then as it was. None: not an output of
  // a nightly run, or the history, which the run's own History records.
  std::optional<std::string> (*write)(const Figures& figures, const OutputTarget& target);
  // The same for a period report (--period); none: not an output of one.
  std::optional<std::string> (*write_period)(const PeriodFigures& period, const OutputTarget& target);
};

// Every output, in the order --help lists them and the run writes them
// (the history, though, before all the others).
std::span<const OutputFormat> OutputFormats();

struct OutputRequest {
  const OutputFormat* format;
  std::string path;
};

// The history asked for (--history FILE), or empty.
std::string HistoryPath(const std::vector<OutputRequest>& requests);

// Why the outputs asked for cannot be written where asked, as one line
// for the user: a path that leads to one of `logs`, the report, a working
// file, another output, or something that is not a regular file. None when
// all may be written.
std::optional<std::string> OutputsProblem(const std::vector<OutputRequest>& requests,
                                          const std::vector<std::string>& logs);

// Writes each output asked for once the steps are done: the history
// first, through `history`, the run's one owner of it, which the outputs
// that show the history read too (none when no history was asked for);
// then the others in the table's order. Each failure is told with one
// line on standard error; returns false when there was one. Throws
// Interruption when a signal was noted.
bool WriteOutputs(RunState& run, const std::vector<OutputRequest>& requests, bool complete, History* history);

// The same for a period report: every output but the history, which is
// its source. A failure is told on standard error.
bool WritePeriodOutputs(const PeriodFigures& period, const std::vector<OutputRequest>& requests);

}  // namespace vk
