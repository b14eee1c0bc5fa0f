/*
 * Carries a period report from the period's name to the exit status: the name becomes a range of
 * days, the history fills the figures for it, the text goes to standard output and then the
 * requested outputs are written. A signal noted on the way arrives as an Interruption and ends in
 * a status of its own.
 */
#include "sequence/period_run.h"

#include <cstdio>

#include "calendar/period.h"
#include "export/period_report.h"
#include "history/history.h"
#include "io/arguments.h"
#include "io/interrupt.h"
#include "io/replace_file.h"
#include "io/standard_streams.h"
#include "run/exit_status.h"
#include "sequence/outputs.h"

namespace vk {

namespace {

// One line on standard error, after the program's name.
void Tell(const std::string& line) { std::fprintf(stderr, "veskarune: %s\n", line.c_str()); }

int Failed(const std::string& line) {
  Tell(line);
  return kExitDamaged;
}

std::string PeriodStoppedLine(int signal) {
  return std::string("veskarune: stopped by ") + SignalName(signal) +
         ": the outputs not yet written are as they were; do not post the period report";
}

// What the watchdog does for a report that a signal did not stop in time.
void PeriodLastWords(int signal) {
  // The line written next says the unwritten outputs are as they were, so replacements under way
  // are removed first.
  RemoveReplacementsUnderWay();
  WriteErrorText(ConsoleText(PeriodStoppedLine(signal)) + "\n");
}

int Report(const Request& line, const LocalTime& now, bool console_lost) {
  Status why;
  const std::optional<Period> days = PeriodOf(line.period, now.date, &why);
  if (!days) {
    std::fprintf(stderr, "veskarune: %s; see veskarune --help\n", why.reason().c_str());
    return kExitUsage;
  }
  const std::string& history = line.history;
  Figures figures;
  PeriodContext& period = figures.period.emplace();
  period.name = line.period;
  period.top = line.top;
  period.quiet_days = line.quiet_days;
  figures.generated = now;
  if (Status read = History(history, History::Use::kRead).ReadPeriod(*days, figures); !read.ok()) {
    return Failed("cannot read the history " + history + ": " + read.reason());
  }
  const std::string text = PeriodReportText(figures);
  std::fwrite(text.data(), 1, text.size(), stdout);
  // A failed print is only remembered here, so the outputs are still written before it decides the
  // status.
  const bool printed = FlushedWithoutError(stdout) && !console_lost;
  // No History is passed: figures.period is set, so WriteOutputs skips the history's row and never
  // uses the null pointer.
  const bool written = WriteOutputs(figures, line.outputs, {}, nullptr, Tell);
  if (DaysRecorded(figures) == 0) {
    return Failed("the history " + history + " holds no day from " + IsoDate(days->days.first) + " to " +
                  IsoDate(days->days.last) + "; nothing was reported");
  }
  if (!printed) return Failed("the report could not be written to standard output");
  return written ? kExitComplete : kExitDamaged;
}

}  // namespace

int RunPeriodReport(const Request& line, const LocalTime& now, bool console_lost) {
  SetLastWords(PeriodLastWords);
  try {
    StopIfInterrupted();
    return Report(line, now, console_lost);
  } catch (const Interruption& interruption) {
    ClaimTheEndOrWait();
    // Report text still buffered goes out ahead of the line that says the run was stopped.
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", ConsoleText(PeriodStoppedLine(interruption.signal)).c_str());
    // SIGINT, signal 2, gives 130; End in main.cpp compares against this same sum before ending
    // the process by the signal.
    return kExitSignalBase + interruption.signal;
  }
}

}  // namespace vk
