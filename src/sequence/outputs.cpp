#include "sequence/outputs.h"

#include "export/export.h"
#include "export/period_report.h"
#include "history/history.h"
#include "io/interrupt.h"
#include "page/page.h"
#include "run/output_paths.h"

namespace vk {

namespace {

// The history records before the page shows what it recorded; both go
// through the run's history (history/history.h), which writes the one and
// is read for the other. With --period the history is read, never
// written, and the CSV is by day.
const OutputFormat kOutputs[] = {
    {"--json", "also write the figures, by echo and by day, as JSON", "Export: cannot write", true, true, kBoth,
     Phase::kAny, WriteJsonExport},
    {"--csv", "also write the figures of each echo as CSV (with --period: of each day and echo)",
     "Export: cannot write", false, false, kBoth, Phase::kAny, WriteCsvExport},
    {"--days-csv", "also write each whole day's figures of each echo as CSV", "Export: cannot write", false, true,
     kNightly, Phase::kAny, WriteDaysCsvExport},
    {"--history", "record each day's figures in the SQLite database FILE (with --period: read them from it)",
     "History: cannot record", false, true, kBoth, Phase::kRecordsTheHistory, nullptr},
    {"--html", "also write a page of the figures as HTML", "Export: cannot write", false, true, kBoth,
     Phase::kReadsTheHistory, WriteHtmlPage},
    {"--text", "with --period: also write the period report to FILE", "Export: cannot write", false, true, kPeriod,
     Phase::kAny, WritePeriodText},
};

// Whether `request` may be written: not where its own path may not lead,
// nor where another output goes.
Status CheckRequest(const OutputRequest& request, const std::vector<OutputRequest>& requests,
                    const std::vector<std::string>& logs) {
  if (Status path = CheckOutputPath(request.path, logs); !path.ok()) return path;
  const std::string resolved = ResolvedPath(request.path);
  const std::optional<FileIdentity> identity = IdentityOf(resolved);
  for (const OutputRequest& other : requests) {
    if (&other == &request) continue;
    if (ResolvedPath(other.path) == resolved || (identity && identity == IdentityOf(other.path))) {
      return Status::Failure(std::string(other.format->option) + " writes there too");
    }
  }
  return Status();
}

}  // namespace

std::span<const OutputFormat> OutputFormats() { return kOutputs; }

Status CheckOutputs(const std::vector<OutputRequest>& requests, const std::vector<std::string>& logs) {
  for (const OutputRequest& request : requests) {
    if (Status checked = CheckRequest(request, requests, logs); !checked.ok()) {
      return Status::Failure(std::string(request.format->option) + " " + request.path + ": " + checked.reason());
    }
  }
  return Status();
}

namespace {

// Writes `request` with `write`, its path asked again first (it may have
// changed while the run went on).
template <typename Write>
Status WriteOne(const OutputRequest& request, const std::vector<OutputRequest>& requests,
                const std::vector<std::string>& logs, Write write) {
  StopIfInterrupted();
  if (Status checked = CheckRequest(request, requests, logs); !checked.ok()) return checked;
  OutputTarget target{request.path, FilesOfTheRun(logs)};
  for (const OutputRequest& other : requests) {
    if (&other == &request) continue;
    if (std::optional<FileIdentity> identity = IdentityOf(other.path)) target.keep.push_back(*identity);
  }
  return write(target);
}

}  // namespace

bool WriteOutputs(Figures& figures, const std::vector<OutputRequest>& requests, const std::vector<std::string>& logs,
                  History* history, const std::function<void(const std::string& line)>& tell) {
  bool written = true;
  auto told = [&](const OutputRequest& request, const Status& status) {
    if (status.ok()) return;
    tell(std::string(request.format->failure) + " " + request.path + ": " + status.reason());
    written = false;
  };
  bool shows_history = false;
  for (const OutputRequest& request : requests) {
    shows_history |= request.format->phase == Phase::kReadsTheHistory;
    if (request.format->phase != Phase::kRecordsTheHistory || figures.period) continue;  // a period's source
    told(request, WriteOne(request, requests, logs, [&](const OutputTarget&) {
           Status recorded = history->Record(figures);
           figures.days_recorded = recorded.ok();
           return recorded;
         }));
  }
  // Read once, between the phases: what the history holds now.
  if (shows_history && history && !figures.history) figures.history = history->Window(figures.last_day);
  for (const OutputFormat& format : kOutputs) {
    if (format.phase == Phase::kRecordsTheHistory) continue;
    for (const OutputRequest& request : requests) {
      if (request.format != &format) continue;
      told(request, WriteOne(request, requests, logs,
                             [&](const OutputTarget& target) { return format.write(figures, target); }));
    }
  }
  return written;
}

}  // namespace vk
