// The options that may stand before DAYS: --help, --version, --log,
// --rotated, and one per output of the table of outputs; and those of a
// period report, which takes no DAYS: --period, --top and --quiet-days. An argument is an option when it begins
// with "--" or is exactly "-h"; "--" alone ends the options. Everything
// from DAYS on is left to the run as it stands, so a negative DAYS and name
// words that look like options keep their meaning.
#pragma once

#include <string>
#include <vector>

#include "sequence/outputs.h"

namespace vk {

// What the command line asks for, read once: what to do, the logs, the
// outputs, the history and what the outputs need of the run. Nothing after
// the parser looks through the outputs for these again.
struct Request {
  enum class Action { kRun, kPeriodReport, kHelp, kVersion, kUsageError };
  Action action = Action::kRun;
  std::string problem;                 // kUsageError: what is wrong, for one line
  std::vector<OutputRequest> outputs;  // one per output asked for; the last path given wins
  // --history FILE: the history a nightly run records into, or a period
  // report reads; empty when none was asked for.
  std::string history;
  bool lists_unknown_files = false;    // an output needs the unknown inbound files' names
  bool by_day = false;                 // an output needs each day's figures
  std::vector<std::string> logs;       // --log, in the order given; none: the default log
  bool rotated = false;                // --rotated: each log's rotated logs are read too
  std::vector<std::string> run_args;   // DAYS and the name words
  // A period report (--period): the period as given, the busiest echoes
  // shown (0: all) and the days without traffic that make an echo quiet.
  std::string period;
  size_t top = 0;
  int quiet_days = kQuietDays;
};

// Reads the options off the front of the arguments (those after the program
// name). The arguments from DAYS on pass to the run unchanged. An unknown
// option, an output without a file, options without DAYS after them, and
// one of the program's options among the words after DAYS (unless "--"
// came first) are usage errors; --help and --version win over the rest.
Request ParseCommandLine(const std::vector<std::string>& args);

// The text of --help and the line of --version, each line ended with LF.
std::string UsageText();
std::string VersionText();

}  // namespace vk
