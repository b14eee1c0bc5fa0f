// The days of the counted lines.
//
// The chosen day's first session start opens the chosen day. With days to
// fill for the history, the first session start of one of them (days
// before the chosen one) opens that day instead, and the chosen day opens
// where its first session start stands. After the first counted line, a
// line that holds " MUTIL " and, from its 41st character, a date as the mail
// utility writes it ("Mmm DD YYYY", English month names) is a session start:
// - one that names a later day than the open one opens that day;
// - one that names the open day or an earlier one (a clock set back)
//   continues the open day, so days never go back;
// - one that names a day after today (a clock or a typing slip) continues
//   the open day too, so days never go past today;
// - before the chosen day's start, one that names the chosen day or a later
//   one opens a stretch that belongs to no day: those lines are not the
//   chosen day's (its first session start comes later), nor the day before.
// Every counted line belongs to the day open where the line stands, so the
// days add up to what was counted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logscan/markers.h"
#include "run/run_state.h"

namespace vk {


// The day a session start's date text names: the 11 characters "Mmm DD
// YYYY", English month names, a day of the calendar. None for anything else.
std::optional<CivilDate> SessionDate(std::string_view text);

// The day a line names when it is a session start of any day: " MUTIL "
// in the line and a date as above from its 41st character. None for any
// other line; most lines are told apart by two bytes.
std::optional<CivilDate> SessionDayOf(std::string_view line);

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
};

// A session start dated after today, and the day its lines were counted in.
struct AheadSession {
  std::string header;  // its date text, as the line has it
  CivilDate counted_in{};
};

class DayTracker {
 public:
  DayTracker(std::vector<DayFigures>& days, DayPlan plan) : days_(days), plan_(std::move(plan)) {}

  // The first counted line: a session start of `day` (the chosen one or one
  // to fill), with the scan at `at`. The scan starts at that line, and the
  // first session start it passes on is that line itself: it changes
  // nothing.
  void Open(CivilDate day, const ScanPosition& at);
  // A line holding " MUTIL ", with the scan at `at` where it begins: its
  // date text (SessionDateText) and the day that text names, if any.
  void SessionLine(std::string_view date_text, std::optional<CivilDate> day, const ScanPosition& at);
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
  void OpenDay(CivilDate day, DayUse use, const ScanPosition& at);
  bool IsChosenStart(std::string_view date_text) const;

  std::vector<DayFigures>& days_;
  const DayPlan plan_;
  std::vector<ScanPosition> starts_;  // one per day
  int64_t open_day_ = 0;              // days since 1970-01-01
  bool opening_line_next_ = false;
  std::optional<ScanPosition> chosen_start_;
  std::optional<AheadSession> ahead_;
};

}  // namespace vk
