// The days of the counted lines. The target day's first session start
// opens the first day. After it, a line that holds " MUTIL " and, from its
// 41st character, a date as the mail utility writes it ("Mmm DD YYYY",
// English month names) is a session start: one that names a later day than
// the open one opens that day; one that names the open day or an earlier
// one (a clock set back) continues the open day, so days never go back.
// Every counted line belongs to the day open where the line stands, so the
// days add up to the run's totals.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "run/run_state.h"

namespace vk {

// A session start holds this, and its date text from the 41st character.
inline constexpr char kSessionMark[] = " MUTIL ";
inline constexpr size_t kSessionDateColumn = 40;
inline constexpr size_t kSessionDateLength = 11;

// The day a session start's date text names: the 11 characters "Mmm DD
// YYYY", English month names, a day of the calendar. None for anything else.
std::optional<CivilDate> SessionDate(std::string_view text);

// The day a line names when it is a session start of any day: " MUTIL "
// in the line and a date as above from its 41st character. None for any
// other line; most lines are told apart by two bytes.
std::optional<CivilDate> SessionDayOf(std::string_view line);

// How far the scan had come: its counts, and the bytes it had written to
// each name list (incoming, outgoing, duplicates).
struct ScanPosition {
  ScanCounts counts;
  uint64_t list_bytes[3] = {0, 0, 0};
};

class DayTracker {
 public:
  explicit DayTracker(std::vector<DayFigures>& days) : days_(days) {}

  // The target day's first session start, with the scan at `at`. The scan
  // starts at that line, and the first session start it passes on is that
  // line itself: it changes nothing.
  void Open(CivilDate day, const ScanPosition& at);
  // A line holding " MUTIL ", with the scan at `at` where it begins, and
  // the day its date text names, if it names one: a session start then.
  void SessionLine(std::optional<CivilDate> day, const ScanPosition& at);
  // Each day's counts and where it begins in the name lists, the last day
  // ending at `end`.
  void Finish(const ScanPosition& end);

 private:
  std::vector<DayFigures>& days_;
  std::vector<ScanPosition> starts_;  // one per day
  int64_t open_day_ = 0;              // days since 1970-01-01
  bool opening_line_next_ = false;
};

}  // namespace vk
