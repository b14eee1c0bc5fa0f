// The days of the counted lines.
//
// The chosen day's first session start, as the report finds it, opens the
// report's lines. With days to fill for the history, the first session
// start of one of them (days before the chosen one) opens that day
// instead, and the report's lines begin where the chosen day's first
// session start stands. After the first counted line, a line that holds
// " MUTIL " and, from its 41st character, a date as the mail utility writes
// it ("Mmm DD YYYY", English month names, or the user's regional ones that
// the chosen day is found by) is a session start:
// - one that names a later day than the open one opens that day, for now:
//   when the next session start of another day names a day before it (and
//   not before the day it followed), its clock was set ahead for a while,
//   and its lines go back to the day it followed;
// - one that names the open day or an earlier one (a clock set back, at
//   boot) continues the open day, so days never go back;
// - one that names a day after today (a clock or a typing slip) continues
//   the open day too, so days never go past today.
// A day is the history's to fill when it lies from the first day to fill
// to the day before the chosen one; the chosen day and the days after it
// are the run's own once the report's lines have begun, and before that
// belong to no day (their first session start comes later); any other day
// belongs to no day either. So a session start counted in an earlier day,
// because it was dated after the run's own date, never opens its day on a
// later night: the sessions after it, dated before it, show it a slip.
// Every counted line belongs to one day, so the days add up to what was
// counted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/regional.h"
#include "logscan/markers.h"
#include "run/ledger.h"

namespace vk {

// The month names a session start's date may hold: the English ones, and
// of the user's regional abbreviations those of three bytes that differ
// from the English one and name no other month in English: where the chosen
// day is found by the regional date text, every day is.
class SessionMonths {
 public:
  SessionMonths();  // the English ones alone
  explicit SessionMonths(const Regional& regional);
  // The month (1 to 12) that the three bytes at `text` name, or 0.
  int MonthAt(const char* text) const;

 private:
  std::string regional_[12];  // empty where there is none to take
};

// The day a session start's date text names: the 11 characters "Mmm DD
// YYYY", month names of `months`, a day of the calendar. None for anything
// else.
std::optional<CivilDate> SessionDate(std::string_view text, const SessionMonths& months = {});

// The day a line names when it is a session start of any day: " MUTIL "
// in the line and a date as above from its 41st character. None for any
// other line; most lines are told apart by two bytes.
std::optional<CivilDate> SessionDayOf(std::string_view line, const SessionMonths& months = {});

// The (up to) 11 characters of `line` from its 41st: what a session start's
// date text is compared with. Empty for a line of 40 characters or fewer.
std::string_view SessionDateText(std::string_view line);

// How far the scan had come: its counts, and the bytes it had given each
// list (incoming, outgoing and duplicate names, each ended by CR LF; the
// unknown files' names, each ended by LF).
struct ScanPosition {
  Totals counts;
  uint64_t list_bytes[4] = {0, 0, 0, 0};
};

// What the days of a scan are cut by.
struct DayPlan {
  CivilDate chosen{};
  // The date texts a session start of the chosen day holds at its 41st
  // character (logscan.h: ChosenDateTexts).
  std::vector<std::string> chosen_texts;
  // The run's own date: a session start dated after it opens no day.
  CivilDate today{};
  // The first day before the chosen one to count for the history, if any.
  std::optional<CivilDate> fill_from;
  // The month names a session start may hold.
  SessionMonths months = {};
};

// The day in progress along a log's session starts, by their dates (days
// since 1970-01-01, none after the run's own date), as the rules above
// have it: a later day opens for now, kept or taken back by the next
// session start of another day.
class DayClock {
 public:
  // The day in progress; INT64_MIN before the first.
  int64_t open() const { return open_; }
  // The next session start names `day`: true when that takes back the day
  // opened for now, which makes the day it followed the one in progress.
  bool TakesBack(int64_t day);
  // Then, whether `day` opens a day (a later one), for now.
  bool Opens(int64_t day);
  // The day in progress is `day`, and the one before it `followed`
  // (INT64_MIN: not known, and then `day` is not taken back).
  void Open(int64_t day, int64_t followed);

 private:
  int64_t open_ = INT64_MIN;
  bool for_now_ = false;
  int64_t followed_ = INT64_MIN;
};

// A session start dated after today, and the day its lines were counted in.
struct AheadSession {
  std::string header;  // its date text, as the line has it
  CivilDate counted_in{};
};

class DayTracker {
 public:
  DayTracker(std::vector<DayOfRun>& days, DayPlan plan) : days_(days), plan_(std::move(plan)) {}

  // The first counted line: a session start of `day` (the chosen one or one
  // to fill), with the scan at `at`, the day in progress before it
  // `before` (days since 1970-01-01; INT64_MIN when none was seen). The
  // scan starts at that line, and the first session start it passes on is
  // that line itself: it changes nothing.
  void Open(CivilDate day, int64_t before, const ScanPosition& at);
  // A line holding " MUTIL ", with the scan at `at` where it begins: its
  // date text (SessionDateText).
  void SessionLine(std::string_view date_text, const ScanPosition& at);
  // Each day's counts and where it begins in the name lists, the last day
  // ending at `end`.
  void Finish(const ScanPosition& end);

  const DayPlan& plan() const { return plan_; }
  // Whether the chosen day's first session start was passed, and where.
  bool chosen_found() const { return chosen_start_.has_value(); }
  const ScanPosition& chosen_start() const { return *chosen_start_; }
  // The first session start dated after today, once there was one.
  const std::optional<AheadSession>& ahead() const { return ahead_; }

 private:
  // What a day of `number` is counted for, where it opens now.
  DayUse UseOf(int64_t number) const;
  // A stretch of `day` from `at` on.
  void OpenStretch(CivilDate day, const ScanPosition& at);
  // The report's lines begin at `at`: a stretch of the open day begins
  // there, whatever day the chosen one's session start then opens.
  void BeginReport(const ScanPosition& at);
  // The day opened for now was a clock set ahead: its stretches are the
  // day's in progress again.
  void TakeBackOpenedDay();
  bool IsChosenStart(std::string_view date_text) const;

  std::vector<DayOfRun>& days_;  // each a stretch of lines of one day
  const DayPlan plan_;
  std::vector<ScanPosition> starts_;  // one per stretch
  DayClock clock_;
  size_t opened_stretch_ = 0;  // where the day in progress opened
  bool opening_line_next_ = false;
  std::optional<ScanPosition> chosen_start_;
  std::optional<AheadSession> ahead_;
};

}  // namespace vk
