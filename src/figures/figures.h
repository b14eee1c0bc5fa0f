// The figures the outputs show, as one value: the BBS, the days the figures
// cover, the totals, each day and each echo. A nightly run builds one from
// what it counted (figures_of_run.h, beside the run's steps); a period
// report builds one from the history (history/period.h). JSON, CSV, the
// page and the history are written from this value alone.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/calendar.h"

namespace vk {

// An echo is quiet when it had traffic before and none in this many days
// up to the figures' last day (a period report's --quiet-days).
inline constexpr int kQuietDays = 30;
// What a nightly page shows of the history: the calendar days up to the
// run's last day, and the calendar months up to that day's month.
inline constexpr int kRecentDays = 30;
inline constexpr int kTrendMonths = 12;

// One echo's figures under its exact name.
struct EchoFigures {
  std::string name;
  int64_t incoming = 0;
  int64_t outgoing = 0;
  int64_t duplicates = 0;

  int64_t traffic() const { return incoming + outgoing; }
  // Adds the counts of `other`, the same echo's on other days.
  void Add(const EchoFigures& other) {
    incoming += other.incoming;
    outgoing += other.outgoing;
    duplicates += other.duplicates;
  }
};

// The four numbers of the console summary: what the log scan counts.
struct Totals {
  int64_t incoming = 0;       // lines with " Import #"
  int64_t outgoing = 0;       // lines with "Export "
  int64_t duplicates = 0;     // lines with "Duplicate message found in "
  int64_t unknown_files = 0;  // lines with "Unknown inbound file "

  Totals& operator+=(const Totals& other);
  Totals operator-(const Totals& earlier) const {
    return {incoming - earlier.incoming, outgoing - earlier.outgoing, duplicates - earlier.duplicates,
            unknown_files - earlier.unknown_files};
  }
};

// One calendar day of the figures.
struct DayOfFigures {
  CivilDate date{};
  bool recorded = true;  // false: a day of a period that the history lacks
  // The figures may lack some of the day: a nightly run could not see all
  // of it (its own date, a rotated log unread, a run that did not
  // complete), or the history holds it so.
  bool partial = false;
  int64_t sessions = 0;
  Totals totals;
  std::vector<EchoFigures> echoes;  // the echoes with traffic that day
};

// One calendar month as the history holds it: the sums of the days it
// recorded.
struct MonthOfFigures {
  int64_t year = 0;
  int month = 1;               // 1..12
  int64_t calendar_days = 0;   // its days, up to the last day shown
  int64_t days_recorded = 0;   // of those, the days the history holds
  int64_t days_partial = 0;    // of those, the ones it holds as partial
  Totals totals = {};

  // Every day of it recorded, none partial.
  bool whole() const { return days_recorded == calendar_days && days_partial == 0; }
};

// Each echo's first and last day of traffic in the history.
struct EchoSpan {
  std::string name;
  CivilDate first{}, last{};  // up to the last day shown
};

// What the outputs show of the history beside the figures, read once by
// the history's reader (after the recording, on a nightly run).
struct HistoryWindow {
  std::string unreadable;                 // why the history could not be read; empty when it was
  std::optional<CivilDate> begins = {};    // the first day it holds, of all; none when it holds none
  std::vector<DayOfFigures> recent = {};   // a nightly page's last kRecentDays calendar days, oldest first
  std::vector<MonthOfFigures> months = {}; // the last kTrendMonths calendar months, oldest first
  std::vector<EchoSpan> spans = {};        // every echo with traffic up to the last day, by name

  // An echo is new only when the history holds days before `first`.
  bool begins_before(CivilDate first) const { return begins && *begins < first; }
};

// What a period report tells beside its figures: the period as asked,
// and the period before it (the calendar month before a month, else as
// many days before), which the changes are against.
struct PeriodContext {
  std::string name;  // "week", "month", "2026-11" or "2026-11-01..2026-11-07", as asked
  CivilDate before_first{}, before_last{};
  std::string before_name;  // "October 2026", "2026-11-23..2026-11-29"
  Totals before_totals;
  std::vector<EchoFigures> before_echoes;  // the period before, each echo once
  int64_t before_days_recorded = 0;
  int64_t before_days_partial = 0;  // of those recorded
  int quiet_days = kQuietDays;      // quiet: traffic before, none in this many days up to the end
  size_t top = 0;                   // the busiest echoes shown; 0: every one

  int64_t before_calendar_days() const { return DaysFromCivil(before_last) - DaysFromCivil(before_first) + 1; }
  // A change is told only against a period before whose every day the
  // history holds whole.
  bool before_is_whole() const { return before_days_recorded == before_calendar_days() && before_days_partial == 0; }
};

struct Figures {
  std::string bbs;  // may be empty
  // The days the figures cover: a nightly run's chosen day to the last
  // day it saw (the chosen day alone when it saw none); a period's first
  // and last calendar day.
  CivilDate first_day{}, last_day{};
  LocalTime generated{};      // when the figures were made
  bool session_found = true;  // false: the chosen day's session start was not in the logs
  bool complete = true;       // false: a failure was told and the figures may be short
  // False when the run's history was asked to record the days and did
  // not: a days CSV then leaves them to the night that records them, so
  // that the nights' files appended hold each day once.
  bool days_recorded = true;
  Totals totals;
  std::vector<EchoFigures> echoes;         // each echo once, names in the line sort's order
  std::vector<std::string> unknown_files;  // the unknown inbound files' names, when kept
  std::vector<DayOfFigures> days;          // oldest first
  // A nightly run's days before its chosen day, counted to fill the days
  // the history lacks whole: for the history and the days CSV alone.
  std::vector<DayOfFigures> earlier_days;  // oldest first
  // The history around these days, for the outputs that show it: none
  // when no history was asked for.
  std::optional<HistoryWindow> history;
  // Set for a period report, whose figures are read from the history:
  // days holds every calendar day of the period, in order.
  std::optional<PeriodContext> period;

  // An echo is new only when the history holds days before these.
  bool history_begins_before() const { return history && history->begins_before(first_day); }
};

// The figures' title: the BBS, or a title of their own when it is unnamed.
std::string_view TitleOf(const Figures& figures);

// What the changes of a period are against, or why none is told, as the
// report's "Change:" line and the page say it: "against October 2026",
// "n/a, October 2026: 7 of 31 days recorded, 1 partial", "n/a, the history
// begins on 2026-12-06, in this period".
std::string ChangeNote(const Figures& figures);

// The days of `figures` the history holds.
int64_t DaysRecorded(const Figures& figures);

// The days of `days` that the history lacks, and those it holds partial,
// in runs: "2026-12-10..2026-12-11", "2026-12-14".
std::vector<std::string> MissingDayRuns(const std::vector<DayOfFigures>& days);
std::vector<std::string> PartialDayRuns(const std::vector<DayOfFigures>& days);

// The echoes by traffic (incoming and outgoing together), most first; ties
// keep the order they are given in.
std::vector<const EchoFigures*> ByTraffic(const std::vector<EchoFigures>& echoes);

// Echoes of `spans` first seen on or after `first` (the period's new
// ones), and those with traffic before but none in the `quiet_days` days
// ending at `last`; each list in name order.
std::vector<const EchoSpan*> NewEchoes(const std::vector<EchoSpan>& spans, CivilDate first);
std::vector<const EchoSpan*> QuietEchoes(const std::vector<EchoSpan>& spans, CivilDate last, int quiet_days);

// Each echo's traffic (incoming and outgoing) in the period before a
// period's, by name: 0 for an echo it lacks, none when the history does not
// hold every day of that period whole. Refers to the period's context,
// which must last.
class TrafficBefore {
 public:
  explicit TrafficBefore(const PeriodContext& period);
  std::optional<int64_t> Of(std::string_view name) const;

 private:
  std::map<std::string_view, int64_t> traffic_;
  bool recorded_;
};

// A difference as the period reports write it: "+12", "-3", "0".
std::string SignedText(int64_t value);

// The change from `before` to `now` in per cent of `before`, rounded to
// the nearest whole (halves away from zero); none when `before` is 0.
std::optional<int64_t> ChangePercent(int64_t now, int64_t before);

// A change against the period before as the period reports write it: the
// signed difference and its per cent, "+412 (+18 %)", "-3 (-50 %)",
// "0 (0 %)"; "new" when there was no traffic then and there is now, "0"
// when there was none either time; "n/a" when the period before is not
// whole.
std::string ChangeText(int64_t now, std::optional<int64_t> before);

}  // namespace vk
