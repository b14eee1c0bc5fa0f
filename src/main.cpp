// veskarune [OPTION]... DAYS BBS NAME WORDS: the echomail report from one
// day's first session to the end of the log.
#include <cstdio>

#include "command_line.h"
#include "io/regional.h"
#include "io/standard_streams.h"
#include "run/exit_status.h"
#include "run/run_state.h"
#include "sequence.h"

namespace {

// Help and version go to standard output; one that was closed or fails
// makes the status 1, as for a run.
int Print(const std::string& text, bool console_lost) {
  std::fputs(text.c_str(), stdout);
  return vk::FlushedWithoutError(stdout) && !console_lost ? vk::kExitComplete : vk::kExitDamaged;
}

}  // namespace

int main(int argc, char** argv) {
  const bool console_lost = vk::ReserveStandardDescriptors();
  vk::IgnoreFatalWriteSignals();
  vk::CommandLine line = vk::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (line.action) {
    case vk::CommandLine::Action::kHelp:
      return Print(vk::UsageText(), console_lost);
    case vk::CommandLine::Action::kVersion:
      return Print(vk::VersionText(), console_lost);
    case vk::CommandLine::Action::kUsageError:
      std::fprintf(stderr, "veskarune: %s; see veskarune --help\n", line.problem.c_str());
      return vk::kExitUsage;
    case vk::CommandLine::Action::kRun:
      break;
  }
  vk::RunState run;
  run.console_lost = console_lost;
  run.args = std::move(line.run_args);
  run.regional = vk::Regional::FromLocale();
  return vk::RunAllSteps(run, line.outputs);
}
