#include "sequence/outputs.h"

#include <cstdio>

#include "export/export.h"
#include "export/period_report.h"
#include "history/history.h"
#include "io/interrupt.h"
#include "page/page.h"
#include "run/output_paths.h"
#include "sequence/figures_of_run.h"

namespace vk {

namespace {

// The history comes before the page, which shows what it recorded; both go
// through the run's history (history/history.h), which writes the one and
// is read for the other. With --period the history is read, never
// written, and the CSV is by day.
const OutputFormat kOutputs[] = {
    {"--json", "also write the figures, by echo and by day, as JSON", "Export: cannot write", true, true,
     HistoryUse::kNone, WriteJsonExport, WritePeriodJson},
    {"--csv", "also write the figures of each echo as CSV (with --period: of each day and echo)",
     "Export: cannot write", false, false, HistoryUse::kNone, WriteCsvExport, WritePeriodCsv},
    {"--days-csv", "also write each whole day's figures of each echo as CSV", "Export: cannot write", false, true,
     HistoryUse::kNone, WriteDaysCsvExport, nullptr},
    {"--history", "record each day's figures in the SQLite database FILE (with --period: read them from it)",
     "History: cannot record", false, true, HistoryUse::kRecords, nullptr, nullptr},
    {"--html", "also write a page of the figures as HTML", "Export: cannot write", false, true, HistoryUse::kReads,
     WriteHtmlPage, WritePeriodPage},
    {"--text", "with --period: also write the period report to FILE", "Export: cannot write", false, true,
     HistoryUse::kNone, nullptr, WritePeriodText},
};

// Why `request` may not be written: its own path, or another output's.
std::optional<std::string> RequestProblem(const OutputRequest& request, const std::vector<OutputRequest>& requests,
                                          const std::vector<std::string>& logs) {
  if (std::optional<std::string> problem = OutputPathProblem(request.path, logs)) return problem;
  const std::string resolved = ResolvedPath(request.path);
  const std::optional<FileIdentity> identity = IdentityOf(resolved);
  for (const OutputRequest& other : requests) {
    if (&other == &request) continue;
    if (ResolvedPath(other.path) == resolved || (identity && identity == IdentityOf(other.path))) {
      return std::string(other.format->option) + " writes there too";
    }
  }
  return std::nullopt;
}

}  // namespace

std::span<const OutputFormat> OutputFormats() { return kOutputs; }

std::string HistoryPath(const std::vector<OutputRequest>& requests) {
  for (const OutputRequest& request : requests) {
    if (request.format->history == HistoryUse::kRecords) return request.path;
  }
  return {};
}

std::optional<std::string> OutputsProblem(const std::vector<OutputRequest>& requests,
                                          const std::vector<std::string>& logs) {
  for (const OutputRequest& request : requests) {
    if (std::optional<std::string> problem = RequestProblem(request, requests, logs)) {
      return std::string(request.format->option) + " " + request.path + ": " + *problem;
    }
  }
  return std::nullopt;
}

namespace {

// Writes each output asked for with `write`, the history first, then the
// others in the table's order; each failure goes to `tell` as one line.
// Returns false when there was one.
template <typename Write, typename Tell>
bool WriteEach(const std::vector<OutputRequest>& requests, const std::vector<std::string>& logs, Write write,
               Tell tell) {
  bool written = true;
  // The history first: the outputs after it show what it recorded.
  for (const bool history : {true, false}) {
    for (const OutputFormat& format : kOutputs) {
      if ((format.history == HistoryUse::kRecords) != history) continue;
      for (const OutputRequest& request : requests) {
        if (request.format != &format) continue;
        StopIfInterrupted();
        // Asked again: a path may have changed while the run went on.
        std::optional<std::string> problem = RequestProblem(request, requests, logs);
        if (!problem) {
          OutputTarget target{request.path, FilesOfTheRun(logs)};
          for (const OutputRequest& other : requests) {
            if (&other == &request) continue;
            if (std::optional<FileIdentity> identity = IdentityOf(other.path)) target.keep.push_back(*identity);
          }
          problem = write(format, target);
        }
        if (problem) {
          tell(std::string(format.failure) + " " + request.path + ": " + *problem);
          written = false;
        }
      }
    }
  }
  return written;
}

}  // namespace

bool WriteOutputs(RunState& run, const std::vector<OutputRequest>& requests, bool complete, History* history) {
  if (requests.empty()) return true;
  Figures figures = FiguresOfRun(run, complete);
  return WriteEach(
      requests, run.log_paths,
      [&](const OutputFormat& format, const OutputTarget& target) {
        if (format.history == HistoryUse::kRecords) {
          std::optional<std::string> problem = history->Record(figures);
          figures.days_recorded = !problem;
          return problem;
        }
        // Read once, after the recording, which comes first.
        if (format.history == HistoryUse::kReads && history && !figures.history) {
          figures.history = history->Window(figures.last_day);
        }
        return format.write(figures, target);
      },
      [&](const std::string& line) { ErrorLine(run, line); });
}

bool WritePeriodOutputs(const PeriodFigures& period, const std::vector<OutputRequest>& requests) {
  return WriteEach(
      requests, {},
      [&](const OutputFormat& format, const OutputTarget& target) -> std::optional<std::string> {
        if (format.history == HistoryUse::kRecords) return std::nullopt;  // the source: read, never written
        return format.write_period(period, target);
      },
      [](const std::string& line) { std::fprintf(stderr, "veskarune: %s\n", line.c_str()); });
}

}  // namespace vk
