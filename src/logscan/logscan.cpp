#include "logscan/logscan.h"

#include <algorithm>
#include <cstring>

#include "io/folders.h"
#include "logscan/days.h"
#include "logscan/line_scan.h"
#include "logscan/log_order.h"
#include "simd/byte_search.h"

namespace vk {

namespace {

size_t Find(std::string_view line, std::string_view mark) {
  const size_t at = FindText(line.data(), line.size(), mark);
  return at == line.size() ? std::string_view::npos : at;
}

ScanPosition Position(const ScanCounts& counts, const NameSink& names) {
  ScanPosition at{counts};
  for (int k = 0; k < 3; ++k) at.list_bytes[k] = names.Written(static_cast<NameList>(k));
  return at;
}

}  // namespace

CivilDate TargetDay(CivilDate today, int32_t days_back) {
  static const int64_t kLastDay = DaysFromCivil({9999, 12, 31});
  return CivilFromDays(std::min(DaysFromCivil(today) - days_back, kLastDay));
}

std::string TargetDateText(const Regional& regional, CivilDate today, int32_t days_back) {
  const CivilDate target = TargetDay(today, days_back);
  if (target.year >= 1) return DateText(regional, target);
  // Before year 1: the year as "-" and the number of the year before Christ,
  // padded so that the text is longer than the 11 characters compared.
  std::string head = regional.short_months[target.month - 1] + " " +
                     (target.day < 10 ? "0" : "") + std::to_string(target.day) + " -";
  std::string year = std::to_string(1 - target.year);
  size_t width = std::max<size_t>(4, head.size() < kSessionDateLength ? kSessionDateLength + 1 - head.size() : 0);
  if (year.size() < width) year.insert(0, width - year.size(), '0');
  return head + year;
}

bool IsSessionStart(std::string_view line, std::string_view logdate) {
  std::string_view date = line.size() > kSessionDateColumn ? line.substr(kSessionDateColumn, kSessionDateLength) : std::string_view();
  return date == logdate && Find(line, kSessionMark) != std::string_view::npos;
}

size_t FindSessionStart(std::string_view text, std::string_view logdate) {
  for (size_t start = 0; start < text.size();) {
    size_t end = start + FindFirstOf(text.data() + start, text.size() - start, '\r', '\n');
    if (IsSessionStart(text.substr(start, end - start), logdate)) return start;
    start = end + 1;
  }
  return std::string_view::npos;
}

void FixTargetDate(RunState& run) {
  const CivilDate today = run.clock().date;
  run.target_day = TargetDay(today, run.days_back);
  run.target_date = TargetDateText(run.regional, today, run.days_back);
}

std::string NoSessionProblem(const RunState& run) {
  std::string logs;
  for (const std::string& log : run.logs_read) logs += (logs.empty() ? "" : ", ") + log;
  std::string line = "no session began on \"" + run.target_date + "\" in " + logs + ": ";
  const Regional english = Regional::English();
  const std::string month = run.target_date.substr(0, run.target_date.find(' '));
  if (std::find(english.short_months.begin(), english.short_months.end(), month) == english.short_months.end()) {
    line += "the logs write English month names, never \"" + month + "\"; run veskarune with LC_ALL=C";
  } else if (const SessionDaysSeen& seen = run.sessions_seen; seen.first) {
    line += "their sessions run from " + DateText(english, *seen.first) + " to " + DateText(english, *seen.last);
  } else {
    line += "they hold no session start";
  }
  return line + "; nothing was counted";
}

namespace {

// The logs in the order they are read, less those that cannot hold a line
// to count. One log needs no look at its head.
std::vector<TextFile*> LogsToRead(RunState& run) {
  std::vector<std::unique_ptr<TextFile>>& logs = run.files.logs;
  std::vector<size_t> order(logs.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  if (logs.size() > 1) {
    std::vector<std::optional<CivilDate>> first_days;
    for (const auto& log : logs) first_days.push_back(FirstSessionDay(log->name()));
    order = ReadingOrder(first_days, run.target_day);
  }
  std::vector<TextFile*> read;
  for (size_t i : order) {
    read.push_back(logs[i].get());
    run.logs_read.push_back(logs[i]->name());
  }
  return read;
}

// What to do about a log that could not be opened, after the fatal report.
std::string MissingLogAdvice(const FileFailure& failure) {
  return "the log " + failure.path() + " could not be opened in " + WorkingFolder() + ": " + failure.cause() +
         "; run veskarune in the BBS directory, or name the log with --log FILE";
}

}  // namespace

void ScanLog(RunState& run) {
  WorkingFiles& f = run.files;
  const std::vector<TextFile*> logs = LogsToRead(run);
  NameListFiles names(run);
  // The days are followed only for an output that shows them.
  DayTracker tracker(run.days);
  DayTracker* const days = run.follow_days ? &tracker : nullptr;
  size_t opened = 0;
  std::optional<FileFailure> open_failure;
  try {
    // Every log is opened before anything is written: a missing one stops
    // the step before the lists exist, as a missing log always did.
    for (; opened < logs.size(); ++opened) logs[opened]->OpenRead();
    f.incoming_names.OpenWrite();
    f.outgoing_names.OpenWrite();
    f.duplicate_names.OpenWrite();
  } catch (const FileFailure& failure) {
    ReportFileFailure(run, failure);
    open_failure = failure;
  }
  for (TextFile* log : logs) {
    if (open_failure) break;
    try {
      for (std::string_view lines; log->NextLines(lines);) {
        // Once the session start is seen it stays seen, whatever day later
        // lines belong to; the start line itself is scanned like any other.
        if (!run.session_started) {
          size_t start = FindSessionStart(lines, run.target_date);
          if (start == std::string_view::npos) continue;
          run.session_started = true;
          lines.remove_prefix(start);
          if (days) days->Open(run.target_day, Position(run.counts, names));
        }
        ScanLines(lines, run.counts, names, days);
      }
      log->Close();  // its buffers go before the next log is read
    } catch (const FileFailure& failure) {
      ReportFileFailure(run, failure);
      // A damaged log keeps what came before the damage, and the next log
      // is read; a name list that cannot be written ends the scan.
      if (failure.path() != log->name()) break;
    }
  }
  if (days) days->Finish(Position(run.counts, names));
  for (TextFile* log : logs) {
    if (log->is_open()) log->Close();
  }
  // A log that could not be opened is closed all the same: the fatal "File
  // not open" that a missing log has always ended the run with.
  if (opened < logs.size()) {
    try {
      logs[opened]->Close();
    } catch (RunError& error) {
      if (open_failure) error.set_advice(MissingLogAdvice(*open_failure));
      throw;
    }
  }
  f.incoming_names.Close();
  f.outgoing_names.Close();
  f.duplicate_names.Close();
  // Nothing counted: the days the logs do hold, for the user. Read again
  // only on this rare path, so that the search for the day stays as
  // cheap as it was.
  if (!run.session_started) run.sessions_seen = SessionDaysIn(run.logs_read);
}

}  // namespace vk
