// veskarune [OPTION]... DAYS BBS NAME WORDS: the echomail report from one
// day's first session to the end of the log.
#include <cstdio>
#include <optional>
#include <string>

#include "io/arguments.h"
#include "io/interrupt.h"
#include "io/locale.h"
#include "io/standard_streams.h"
#include "logscan/rotated_logs.h"
#include "run/exit_status.h"
#include "run/run_state.h"
#include "sequence/command_line.h"
#include "sequence/period_run.h"
#include "sequence/sequence.h"

namespace {

// Help and version go to standard output; one that was closed or fails
// makes the status 1, as for a run.
int Print(const std::string& text, bool console_lost) {
  std::fputs(text.c_str(), stdout);
  return vk::FlushedWithoutError(stdout) && !console_lost ? vk::kExitComplete : vk::kExitDamaged;
}

int UsageError(const std::string& problem) {
  std::fprintf(stderr, "veskarune: %s; see veskarune --help\n", vk::ConsoleText(problem).c_str());
  return vk::kExitUsage;
}

// The run's status; a run stopped by a signal ends by that signal.
int End(int status) {
  if (int signal = vk::InterruptionSignal(); signal != 0 && status == vk::kExitSignalBase + signal) {
    vk::EndBySignal(signal);
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const bool console_lost = vk::ReserveStandardDescriptors();
  vk::IgnoreFatalWriteSignals();
  vk::CatchInterruptions();
  vk::Request line = vk::ParseCommandLine(vk::ProgramArguments(argc, argv));
  switch (line.action) {
    case vk::Request::Action::kHelp:
      return Print(vk::UsageText(), console_lost);
    case vk::Request::Action::kVersion:
      return Print(vk::VersionText(), console_lost);
    case vk::Request::Action::kUsageError:
      return UsageError(line.problem);
    case vk::Request::Action::kPeriodReport:
      if (vk::Status checked = vk::CheckOutputs(line.outputs, {}); !checked.ok()) return UsageError(checked.reason());
      return End(vk::RunPeriodReport(line, vk::LocalNow(), console_lost));
    case vk::Request::Action::kRun:
      break;
  }
  vk::RunState run;
  if (!line.logs.empty()) run.log_paths = std::move(line.logs);
  run.rotated = line.rotated;
  if (line.rotated) run.log_paths = vk::WithRotatedLogs(run.log_paths);
  // Before the run touches anything: no output over a file of the run's.
  if (vk::Status checked = vk::CheckOutputs(line.outputs, run.log_paths); !checked.ok()) {
    return UsageError(checked.reason());
  }
  run.console_lost = console_lost;
  run.args = std::move(line.run_args);
  run.regional = vk::RegionalFromLocale();
  return End(vk::RunAllSteps(run, line));
}
