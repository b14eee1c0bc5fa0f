// The options that may stand before DAYS: --help, --version, --log, and
// one per output of the table of outputs. An argument is an option when it begins
// with "--" or is exactly "-h"; "--" alone ends the options. Everything
// from DAYS on is left to the run as it stands, so a negative DAYS and name
// words that look like options keep their meaning.
#pragma once

#include <string>
#include <vector>

#include "outputs.h"

namespace vk {

struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kUsageError };
  Action action = Action::kRun;
  std::string problem;                 // kUsageError: what is wrong, for one line
  std::vector<OutputRequest> outputs;  // one per output asked for; the last path given wins
  std::vector<std::string> logs;       // --log, in the order given; none: the default log
  std::vector<std::string> run_args;   // DAYS and the name words
};

// Reads the options off the front of the arguments (those after the program
// name). With no option the arguments pass to the run unchanged, whatever
// they are. An unknown option, an output without a file, or options without
// DAYS after them are usage errors; --help and --version win over the rest.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The text of --help and the line of --version, each line ended with LF.
std::string UsageText();
std::string VersionText();

}  // namespace vk
