#include "logscan/logscan.h"

#include <algorithm>
#include <cstring>

#include "io/folders.h"
#include "logscan/counting_scan.h"
#include "logscan/days.h"
#include "logscan/line_fold.h"
#include "logscan/line_scan.h"
#include "logscan/log_order.h"
#include "logscan/rotated_logs.h"
#include "simd/byte_search.h"

namespace vk {

namespace {

size_t Find(std::string_view line, std::string_view mark) {
  const size_t at = FindText(line.data(), line.size(), mark);
  return at == line.size() ? std::string_view::npos : at;
}

}  // namespace

CivilDate ChosenDay(CivilDate today, int32_t days_back) {
  static const int64_t kLastDay = DaysFromCivil({9999, 12, 31});
  return CivilFromDays(std::min(DaysFromCivil(today) - days_back, kLastDay));
}

std::string ChosenDateText(const Regional& regional, CivilDate today, int32_t days_back) {
  const CivilDate target = ChosenDay(today, days_back);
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

namespace {

// FindFirstCounted, its days followed or not: the search of a run without
// days is as it was, the report's alone.
template <bool kDays>
FirstCounted FindFirst(std::string_view text, const DayPlan& plan, bool fill, DayClock* before) {
  const int64_t fill_from = fill && plan.fill_from ? DaysFromCivil(*plan.fill_from) : INT64_MAX;
  const int64_t chosen = DaysFromCivil(plan.chosen);
  const int64_t today = DaysFromCivil(plan.today);
  for (size_t start = 0; start < text.size();) {
    const size_t end = start + FindFirstOf(text.data() + start, text.size() - start, '\r', '\n');
    const std::string_view line = text.substr(start, end - start);
    std::optional<int64_t> number;
    bool followed = false;
    int64_t in_progress = INT64_MIN;
    if constexpr (kDays) {
      if (const std::optional<CivilDate> day = SessionDayOf(line, plan.months)) number = DaysFromCivil(*day);
      followed = before && number && *number <= today;
      if (followed) before->TakesBack(*number);
      if (before) in_progress = before->open();
    }
    for (const std::string& date : plan.chosen_texts) {
      if (IsSessionStart(line, date)) return FirstCounted{start, plan.chosen, in_progress};
    }
    if constexpr (kDays) {
      if (fill && number && *number >= fill_from && *number < chosen && *number > in_progress) {
        return FirstCounted{start, CivilFromDays(*number), in_progress};
      }
      if (followed) before->Opens(*number);
    }
    start = end + 1;
  }
  return FirstCounted{};
}

}  // namespace

FirstCounted FindFirstCounted(std::string_view text, const DayPlan& plan, bool fill, DayClock* before) {
  return fill || before ? FindFirst<true>(text, plan, fill, before) : FindFirst<false>(text, plan, fill, before);
}

size_t FindSessionStart(std::string_view text, std::string_view logdate) {
  DayPlan plan;
  plan.chosen_texts = {std::string(logdate)};
  return FindFirstCounted(text, plan, false).offset;
}

void FixChosenDate(RunState& run) {
  const CivilDate today = run.clock().date;
  run.today = today;
  run.chosen_day = ChosenDay(today, run.days_back);
  run.chosen_date_text = ChosenDateText(run.regional, today, run.days_back);
}

std::string NoSessionProblem(const RunState& run) {
  std::string logs;
  for (const std::string& log : run.logs_read) logs += (logs.empty() ? "" : ", ") + log;
  const std::vector<std::string> texts = ChosenDateTexts(run);
  std::string line = "no session began on \"" + texts[0] + "\"";
  for (size_t k = 1; k < texts.size(); ++k) line += " (or \"" + texts[k] + "\")";
  line += " in " + logs + ": ";
  const Regional english = Regional::English();
  if (const SessionDaysSeen& seen = run.ledger.sessions_seen; seen.first) {
    line += "their sessions run from " + DateText(english, *seen.first) + " to " + DateText(english, *seen.last);
  } else {
    line += "they hold no session start";
  }
  return line + "; nothing was counted";
}

namespace {

// A look at each log's head: the day it begins on, or why it cannot be
// read.
struct LogHead {
  std::optional<CivilDate> begins;
  std::optional<FileFailure> failure;
};

LogHead LookAtHead(const std::string& path, CivilDate today, const SessionMonths& months) {
  LogHead head;
  try {
    head.begins = BeginningDay(path, today, months);
  } catch (const FileFailure& failure) {
    head.failure = failure;
  }
  return head;
}

// The logs in the order they are read, less those that cannot hold a line
// to count from `earliest` on. One log needs no look at its head. Every log
// is read or, when it cannot be, reported: one the order leaves out is
// looked at all the same. With --rotated, a log that is missing beside its
// rotated logs (logrotate without "create": the mail utility makes it
// anew) is read as empty.
std::vector<TextFile*> LogsToRead(RunState& run, CivilDate earliest, const SessionMonths& months) {
  std::vector<std::unique_ptr<TextFile>>& logs = run.files.logs;
  std::vector<size_t> order(logs.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::vector<LogHead> heads(logs.size());
  if (logs.size() > 1) {
    std::vector<std::string> paths;
    std::vector<std::optional<CivilDate>> begins;
    std::vector<size_t> kept;
    for (size_t i = 0; i < logs.size(); ++i) {
      heads[i] = LookAtHead(logs[i]->name(), run.today, months);
      const bool missing = heads[i].failure && heads[i].failure->code() == kFileNotFound;
      if (missing && run.rotated && !RotatedLogsOf(logs[i]->name()).empty()) {
        ErrorLine(run, "veskarune: " + logs[i]->name() + " is missing: read as empty beside its rotated logs");
        continue;
      }
      kept.push_back(i);
      paths.push_back(logs[i]->name());
      begins.push_back(heads[i].begins);
    }
    order.clear();
    for (size_t k : ReadingOrder(paths, begins, earliest)) order.push_back(kept[k]);
    for (size_t i : kept) {
      if (heads[i].failure && std::find(order.begin(), order.end(), i) == order.end()) {
        ReportFileFailure(run, *heads[i].failure);
      }
    }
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
  if (failure.code() == kTooManyOpenFiles) {
    return "the log " + failure.path() + " could not be opened: " + failure.cause() +
           "; raise the limit of open files (ulimit -n), or end the programs that hold many";
  }
  if (failure.held_by_another()) {
    return "the log " + failure.path() + " could not be opened: " + failure.cause() +
           " (the mail utility at work?); run veskarune again once it has finished";
  }
  return "the log " + failure.path() + " could not be opened in " + WorkingFolder() + ": " + failure.cause() +
         "; run veskarune in the BBS directory, or name the log with --log FILE";
}

std::optional<CivilDate> BeginningOrNone(const std::string& path, const RunState& run, const SessionMonths& months) {
  try {
    return BeginningDay(path, run.today, months);
  } catch (const FileFailure&) {
    return std::nullopt;  // read to its end just now: a failure here would have been told
  }
}

// The newest log of the rotation of `first`, the first log read (which
// begins on the day `begins()` gives), that is older than it and was not
// given to the run (run.log_paths), if any: the rotated logs beside it of
// either kind, the names deciding where they can and the days where they
// cannot.
template <typename BeginsOfFirst>
std::optional<std::string> OlderLogNotGiven(const std::string& first, BeginsOfFirst begins, const RunState& run,
                                            const SessionMonths& months) {
  const Rotation of_first = RotationOf(first);
  std::optional<std::string> newest;
  for (const std::string& log : RotatedLogsOf(of_first.log)) {
    if (std::find(run.log_paths.begin(), run.log_paths.end(), log) != run.log_paths.end()) continue;
    const Rotation rotation = RotationOf(log);
    bool older = OlderByName(rotation, of_first);
    if (!older && rotation.kind != of_first.kind && of_first.kind != Rotation::Kind::kLog) {
      // The other kind: older when it begins before the first log does,
      // or the first log's day is not known.
      const std::optional<CivilDate> other = BeginningOrNone(log, run, months);
      older = other && (!begins() || *other < *begins());
    }
    if (older) newest = log;
  }
  return newest;
}

// When an older log of the first log's rotation lies beside it unread, the
// day the first log begins on (the last day when it holds none): that day
// and the days before it may have begun in the unread log. A first log
// that begins on or after the chosen day then hides the chosen day's
// start: run.rotated_log_unread says so.
std::optional<int64_t> DaysCutByAnUnreadLog(RunState& run, const SessionMonths& months) {
  if (run.logs_read.empty()) return std::nullopt;
  const std::string& first = run.logs_read.front();
  // The first log's head is looked at once, and only when a log beside it
  // may be older: most runs have none, and read the log once.
  std::optional<std::optional<CivilDate>> looked;
  auto begins_of_first = [&] {
    if (!looked) looked = BeginningOrNone(first, run, months);
    return *looked;
  };
  const std::optional<std::string> unread = OlderLogNotGiven(first, begins_of_first, run, months);
  if (!unread) return std::nullopt;
  const std::optional<CivilDate> begins = begins_of_first();
  const int64_t cut = begins ? DaysFromCivil(*begins) : INT64_MAX;
  if (cut >= DaysFromCivil(run.chosen_day)) {
    run.rotated_log_unread = first + (begins ? " begins on " + IsoDate(*begins) : " holds no session start") + " and " +
                             *unread + " beside it was not read: " +
                             (run.rotated ? "give it with --log too" : "add --rotated to read the rotated logs");
  }
  return cut;
}

// The days the run could not have seen whole: its own date and later, and
// those cut by an unread rotated log.
void MarkPartialDays(RunState& run, std::optional<int64_t> cut) {
  const int64_t today = DaysFromCivil(run.today);
  for (DayOfRun& day : run.ledger.days) {
    const int64_t number = DaysFromCivil(day.figures.date);
    day.figures.partial = number >= today || (cut && number <= *cut);
  }
}

}  // namespace

std::vector<std::string> ChosenDateTexts(const RunState& run) {
  std::vector<std::string> texts = {ChosenDateText(Regional::English(), run.today, run.days_back)};
  if (run.chosen_date_text != texts.front()) texts.push_back(run.chosen_date_text);
  return texts;
}

void ScanLog(RunState& run) {
  WorkingFiles& f = run.files;
  // The days are followed only for an output that shows them; with a
  // history, the days it lacks before the chosen one are counted too.
  std::optional<CivilDate> fill_from;
  if (run.follow_days && run.first_day_to_fill) {
    fill_from = run.first_day_to_fill(run.chosen_day);
    if (fill_from && *fill_from >= run.chosen_day) fill_from.reset();
  }
  // The month names a session start may hold, in every look at the logs.
  const SessionMonths months(run.regional);
  const std::vector<TextFile*> logs = LogsToRead(run, fill_from.value_or(run.chosen_day), months);
  // A line of any length costs the scan bounded memory.
  LineFold fold;
  for (TextFile* log : logs) FoldLongLines(*log, fold);
  NameListFiles names(run.files.incoming_names, run.files.outgoing_names, run.files.duplicate_names,
                      run.keep_unknown_file_names ? &run.ledger.unknown_file_names : nullptr);
  DayTracker tracker(run.ledger.days, DayPlan{run.chosen_day, ChosenDateTexts(run), run.today, fill_from, months});
  DayTracker* const days = run.follow_days ? &tracker : nullptr;
  CountingScan<NameListFiles> scan(run.counts, names, days, tracker.plan());
  size_t opened = 0;
  std::optional<FileFailure> open_failure;
  try {
    // A log that cannot be opened stops the step before the lists exist,
    // as a missing log always did. Each is opened here and, but the first,
    // closed again: the logs are read one at a time, each opened at its
    // turn, so a thousand of them hold one descriptor and one buffer.
    for (; opened < logs.size(); ++opened) {
      logs[opened]->OpenRead();
      if (opened > 0) logs[opened]->Close();
    }
    f.incoming_names.OpenWrite();
    f.outgoing_names.OpenWrite();
    f.duplicate_names.OpenWrite();
  } catch (const FileFailure& failure) {
    ReportFileFailure(run, failure);
    open_failure = failure;
  }
  bool ahead_told = false;
  for (TextFile* log : logs) {
    if (open_failure) break;
    try {
      if (!log->is_open()) log->OpenRead();
      for (std::string_view lines; log->NextLines(lines);) {
        scan.Lines(lines);
        if (days && days->ahead() && !ahead_told) {
          ahead_told = true;
          ErrorLine(run, "veskarune: " + log->name() + ": a session headed " + days->ahead()->header +
                             ", after today, is counted in " + IsoDate(days->ahead()->counted_in));
        }
      }
      log->Close();  // its buffers go before the next log is read
    } catch (const FileFailure& failure) {
      ReportFileFailure(run, failure);
      // A damaged log keeps what came before the damage, and the next log
      // is read (one that cannot be opened now, too); a name list that
      // cannot be written ends the scan.
      if (failure.path() != log->name()) break;
    }
  }
  run.session_found = scan.chosen_found();
  if (days) {
    days->Finish(scan.Position());
    // What was counted before the chosen day's first session start was
    // counted for the history alone.
    const ScanPosition before = days->chosen_found() ? days->chosen_start() : scan.Position();
    run.counts = run.counts - before.counts;
    run.ledger.unknown_file_names.erase(0, static_cast<size_t>(before.list_bytes[3]));
  }
  MarkPartialDays(run, DaysCutByAnUnreadLog(run, months));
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
  if (!run.session_found) run.ledger.sessions_seen = SessionDaysIn(run.logs_read, months);
}

}  // namespace vk
