#include "logscan/logscan.h"

#include <algorithm>
#include <cstring>

#include "logscan/days.h"
#include "logscan/line_scan.h"
#include "simd/byte_search.h"

namespace vk {

namespace {

size_t Find(std::string_view line, std::string_view mark) {
  const void* hit = ::memmem(line.data(), line.size(), mark.data(), mark.size());
  return hit ? static_cast<const char*>(hit) - line.data() : std::string_view::npos;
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

void ScanLog(RunState& run) {
  WorkingFiles& f = run.files;
  NameListFiles names(run);
  // The days are followed only for an output that shows them.
  DayTracker tracker(run.days);
  DayTracker* const days = run.follow_days ? &tracker : nullptr;
  size_t opened = 0;
  try {
    // Every log is opened before anything is written: a missing one stops
    // the step before the lists exist, as a missing log always did.
    for (; opened < f.logs.size(); ++opened) f.logs[opened]->OpenRead();
    f.incoming_names.OpenWrite();
    f.outgoing_names.OpenWrite();
    f.duplicate_names.OpenWrite();
    for (const auto& log : f.logs) {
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
    }
  } catch (const FileFailure& failure) {
    ReportFileFailure(run, failure);
  }
  if (days) days->Finish(Position(run.counts, names));
  for (const auto& log : f.logs) {
    if (log->is_open()) log->Close();
  }
  // A log that could not be opened is closed all the same: the fatal "File
  // not open" that a missing log has always ended the run with.
  if (opened < f.logs.size()) f.logs[opened]->Close();
  f.incoming_names.Close();
  f.outgoing_names.Close();
  f.duplicate_names.Close();
}

}  // namespace vk
