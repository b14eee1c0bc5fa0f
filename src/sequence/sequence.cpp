#include "sequence/sequence.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <string>

#include "history/history.h"
#include "io/arguments.h"
#include "io/folders.h"
#include "io/interrupt.h"
#include "io/replace_file.h"
#include "io/standard_streams.h"
#include "logscan/logscan.h"
#include "report/report.h"
#include "run/cleanup.h"
#include "run/setup.h"
#include "sequence/figures_of_run.h"
#include "sort/line_sort.h"
#include "tally/tally.h"

namespace vk {

namespace {

void SortStep(RunState& run, const char* source, const char* target) {
  ReportSortProblem(run, SortLines(source, target));
}

// The three name lists share no file: they are sorted side by side. With
// days to show, each list is counted by day as well: a day's part of a list
// begins where the scan saw the day begin.
void SortNameLists(RunState& run) {
  LineParts parts[3];
  const bool by_day = !run.ledger.days.empty();  // the scan followed the days
  // The days counted for the history alone come first: their names are
  // counted, and left out of the sorted lists.
  size_t first_reported = 0;
  while (first_reported < run.ledger.days.size() && !run.ledger.days[first_reported].in_report) ++first_reported;
  for (int k = 0; k < 3 && by_day; ++k) {
    for (size_t d = 1; d < run.ledger.days.size(); ++d) parts[k].starts.push_back(run.ledger.days[d].first_byte[k]);
    parts[k].first_written = first_reported;
  }
  SortSideBySide({{kIncomingNames, kSortedIncoming, by_day ? &parts[0] : nullptr},
                  {kOutgoingNames, kSortedOutgoing, by_day ? &parts[1] : nullptr},
                  {kDuplicateNames, kSortedDuplicates, by_day ? &parts[2] : nullptr}},
                 [&](const Status& sorted) { ReportSortProblem(run, sorted); });
  for (int k = 0; k < 3 && by_day; ++k) {
    for (size_t d = 0; d < run.ledger.days.size() && d < parts[k].counts.size(); ++d) {
      for (auto& [name, count] : parts[k].counts[d]) {
        run.ledger.days[d].groups[k].push_back(NameCount{std::move(name), static_cast<int64_t>(count)});
      }
    }
  }
}

// The run from first step to last. Beside each: what it reads -> what it
// writes, and what a file failure does there:
//   reported  a console line (File Error form unless noted), the step ends,
//             the run goes on and ends with status 1;
//   sort line one line on standard error, the target stays empty, the run
//             goes on and ends with status 1;
//   fatal     the fatal error report, status 217, the later steps do not run.
const Step kSteps[] = {
    // (command line) -> nothing; a bad first argument or a held lock: fatal
    {"SETUP", StartRun},
    // (clock) -> target date; touches no file
    {"DATECHECK", FixChosenDate},
    // log -> incoming, outgoing and duplicate names; reported, then closing
    // a file that never opened is fatal
    {"LOGREAD", ScanLog},
    // each name list -> its sorted list, side by side; sort line
    {"LINESORT", SortNameLists},
    // sorted outgoing names -> without blanks; reported
    {"CLEARBLANK", DropBlankOutgoingNames},
    // sorted incoming names + without blanks -> count rows; reported
    {"COUNTMSGS", CountMessages},
    // count rows -> sorted count rows; sort line
    {"LINESORT", [](RunState& run) { SortStep(run, kCountRows, kSortedCountRows); }},
    // sorted count rows -> merged rows; fatal
    {"COMBINE", MergeOutgoingRows},
    // sorted duplicate names -> appended to merged rows; reported in the
    // "File handling error" form
    {"COUNTDUPES", CountDuplicates},
    // merged rows -> sorted merged rows; sort line
    {"LINESORT", [](RunState& run) { SortStep(run, kMergedRows, kSortedMergedRows); }},
    // sorted merged rows -> without blanks; reported
    {"CLEARBLANKS", DropBlankMergedRows},
    // without blanks -> final rows; fatal
    {"COMBINEDUPES", MergeDuplicateRows},
    // final rows -> report (heading and body); fatal
    {"CREATEREPORT", WriteReportBody},
    // report (appended: totals and footer) -> console summary; fatal
    {"FOOTER", WriteFooterAndSummary},
    // deletes the working files -> closing prompt; a file that cannot be
    // deleted is fatal
    {"QUIT", CleanUp},
};

// Source paths are shown from the project's src/ folder down.
const char* ShortFileName(const char* path) {
  std::string_view p(path);
  size_t at = p.rfind("src/");
  return at == std::string_view::npos ? path : path + at;
}

void WriteFatalReport(RunState& run, const Step& step, const std::string& class_name,
                      const std::string& message, const std::source_location* where) {
  std::fflush(run.console);
  auto address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(step.function));
  std::FILE* err = run.errors;
  std::fprintf(err, "An unhandled exception occurred at $%08X:\r\n", address);
  std::fprintf(err, "%s: %s\r\n", class_name.c_str(), ConsoleText(message).c_str());
  if (where) {
    std::fprintf(err, "  $%08X  %s,  line %u of %s\r\n", address, step.name,
                 where->line(), ShortFileName(where->file_name()));
  } else {
    std::fprintf(err, "  $%08X  %s\r\n", address, step.name);
  }
  std::fprintf(err, "\r\n");
  std::fflush(err);
}

constexpr const char* kStoppedTail = "; the working files are left to show how far it came: do not post the report";

// The plain line after a fatal error report: what went wrong, in words,
// and what to do.
std::string FatalAdvice(const Step& step, const RunError& error) {
  if (!error.advice().empty()) return error.advice();
  std::string line = std::string("the run stopped in ") + step.name;
  if (const auto* failure = dynamic_cast<const FileFailure*>(&error); failure && !failure->path().empty()) {
    line += " at " + failure->path() + ": " + failure->cause();
  }
  return line + kStoppedTail;
}

std::string StoppedLine(int signal) {
  return std::string("Stopped by ") + SignalName(signal) + ": the working files are removed; do not post " + kReport;
}

// A signal stopped the run: its working files go, the user is told, and
// the status says which signal it was.
int Interrupted(RunState& run, const Interruption& interruption) {
  // Unless the watchdog is ending a run that took too long to get here.
  ClaimTheEndOrWait();
  RemoveWorkingFiles();
  ErrorLine(run, StoppedLine(interruption.signal));
  std::fflush(run.errors);
  return kExitSignalBase + interruption.signal;
}

// What the watchdog does for a run that a signal did not stop in time.
void LastWords(int signal) {
  RemoveWorkingFiles();
  RemoveReplacementsUnderWay();
  WriteErrorText(ConsoleText(StoppedLine(signal)) + "\r\n");
}

}  // namespace

std::span<const Step> AllSteps() { return kSteps; }

std::span<const Step> StepsBetween(std::string_view first, std::string_view last) {
  std::span<const Step> steps = kSteps;
  size_t from = 0;
  while (from < steps.size() && steps[from].name != first) ++from;
  size_t to = from;
  while (to < steps.size() && steps[to].name != last) ++to;
  if (to == steps.size()) return {};
  return steps.subspan(from, to - from + 1);
}

int RunSteps(RunState& run, std::span<const Step> steps) {
  for (const Step& step : steps) {
    try {
      StopIfInterrupted();
      step.function(run);
    } catch (const Interruption& interruption) {
      return Interrupted(run, interruption);
    } catch (const DirectoryBusy&) {
      ErrorLine(run, "veskarune: another run is using this directory (" + WorkingFolder() +
                         "); nothing was touched: try again later");
      return kExitBusy;
    } catch (const RunError& error) {
      WriteFatalReport(run, step, error.class_name(), error.what(), &error.where());
      ErrorLine(run, "veskarune: " + FatalAdvice(step, error));
      return kExitFatal;
    } catch (const std::bad_alloc&) {
      WriteFatalReport(run, step, "EOutOfMemory", "Out of memory", nullptr);
      ErrorLine(run, std::string("veskarune: the run ran out of memory in ") + step.name + kStoppedTail);
      return kExitFatal;
    } catch (const std::exception& error) {
      WriteFatalReport(run, step, "Exception", error.what(), nullptr);
      ErrorLine(run, std::string("veskarune: the run stopped in ") + step.name + kStoppedTail);
      return kExitFatal;
    }
  }
  return kExitComplete;
}

int RunAllSteps(RunState& run, const Request& request) {
  SetLastWords(LastWords);
  const std::vector<OutputRequest>& outputs = request.outputs;
  run.keep_figures = !outputs.empty();
  run.keep_unknown_file_names = request.lists_unknown_files;
  run.follow_days = request.by_day;
  // The run's one owner of the history, opened when the scan first asks
  // it. A history is filled from the day after its last whole day before
  // the chosen day: a night that did not run, or did not complete, is
  // counted by the next one while the logs still hold it.
  std::optional<History> history;
  if (!request.history.empty()) {
    history.emplace(request.history, History::Use::kRecord);
    run.first_day_to_fill = [&history](CivilDate chosen) { return history->FirstDayToFill(chosen); };
  }
  struct Forget {
    RunState& run;
    ~Forget() { run.first_day_to_fill = nullptr; }  // it asks the history, which goes with this call
  } forget{run};
  if (int status = RunSteps(run, kSteps); status != kExitComplete) return status;
  // A summary that never reached the user is a failure too; the run has
  // still done all its work, clean-up included.
  const bool console_failed = !FlushedWithoutError(run.console) || run.console_lost;
  // Nothing counted is no quiet day: the report stands as it is, and the
  // status says it is not to be posted.
  if (!run.session_found) ErrorLine(run, "veskarune: " + NoSessionProblem(run));
  // A first log that begins after the chosen day's start, its rotated log
  // unread: the report may lack the day's first sessions.
  if (!run.rotated_log_unread.empty()) ErrorLine(run, "veskarune: " + run.rotated_log_unread);
  const bool complete = run.complete;  // every log read to its end, no file failure told
  const int status = !complete || console_failed || !run.session_found || !run.rotated_log_unread.empty()
                         ? kExitDamaged
                         : kExitComplete;
  // The outputs come last: they say whether the figures are complete.
  try {
    if (!outputs.empty()) {
      Figures figures = FiguresOfRun(run, complete);
      if (!WriteOutputs(figures, outputs, run.log_paths, history ? &*history : nullptr,
                        [&](const std::string& line) { ErrorLine(run, line); })) {
        return kExitDamaged;
      }
    }
  } catch (const Interruption& interruption) {
    return Interrupted(run, interruption);
  }
  return status;
}

}  // namespace vk
