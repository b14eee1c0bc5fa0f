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

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"
#include "figures/figures.h"
#include "figures/output_target.h"
#include "history/history.h"

namespace vk {

// When an output is written, as the run's outputs go out: the history
// first, which records the figures (a period report reads its figures from
// it before, and writes it never); then, once the history's window around
// the figures is read, the outputs that show it, and those that need
// nothing of it, in the table's order.
enum class Phase { kRecordsTheHistory, kReadsTheHistory, kAny };

// The reports an output is written for: a nightly run's, a period's, or
// both.
enum Reports : unsigned { kNightly = 1, kPeriod = 2, kBoth = kNightly | kPeriod };

struct OutputFormat {
  std::string_view option;   // "--json"; "--json=FILE" works too
  std::string_view help;     // what --help says after "--json FILE"
  std::string_view failure;  // "Export: cannot write": followed by " FILE: reason"
  bool lists_unknown_files;  // it needs the names of the unknown inbound files
  bool by_day;               // it needs each day's figures
  unsigned reports;          // Reports
  Phase phase;
  // Writes the figures, a night's or a period's (figures.period set), to
  // the target's path; when it could not, what stood there is as it was.
  // None for the history, which the run's own History records.
  Status (*write)(const Figures& figures, const OutputTarget& target);
};

// Every output, in the order --help lists them and the run writes them
// within each phase.
std::span<const OutputFormat> OutputFormats();

struct OutputRequest {
  const OutputFormat* format;
  std::string path;
};

// Whether the outputs asked for may be written where asked: fails, as one
// line for the user, when a path leads to one of `logs`, the report, a
// working file, another output, or something that is not a regular file.
Status CheckOutputs(const std::vector<OutputRequest>& requests, const std::vector<std::string>& logs);

// Writes each output asked for, phase by phase: the history, through
// `history`, the run's one owner of it (none when no history was asked
// for, and for a period report, whose figures were read from it); then the
// history's window around the figures is read once, when an output shows
// it and the figures lack it; then the others in the table's order. No
// output may replace one of `logs`. Each failure is told to `tell` as one
// line; returns false when there was one. Throws Interruption when a
// signal was noted.
bool WriteOutputs(Figures& figures, const std::vector<OutputRequest>& requests, const std::vector<std::string>& logs,
                  History* history, const std::function<void(const std::string& line)>& tell);

}  // namespace vk
