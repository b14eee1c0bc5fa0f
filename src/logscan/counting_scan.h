// The scan of the logs' text from the first line it counts on: the chosen
// day's first session start, or, with days to fill for the history, the
// first session start of one of those if it comes first. Before that line
// nothing is counted; from it on every line is (logscan/line_scan.h), and
// the days are followed when a tracker is given (logscan/days.h).
#pragma once

#include <optional>
#include <string_view>

#include "logscan/days.h"
#include "logscan/line_scan.h"

namespace vk {

// The first line of `text` (whole lines, each ended by CR or LF, the last
// perhaps not) that starts the counting: a session start of the chosen day
// (one of plan.chosen_texts at its 41st character, " MUTIL " in it), or of
// a day from plan.fill_from up to the chosen day when `fill` is set, that
// is later than the day in progress there. With `before`, the days of the
// session starts before it are followed there (across texts: the text
// before this one is the log before it), and the day in progress where it
// stands is the first counted line's.
struct FirstCounted {
  size_t offset = std::string_view::npos;  // npos: none in the text
  CivilDate day{};
  int64_t before = INT64_MIN;  // the day in progress before it, if known
};
FirstCounted FindFirstCounted(std::string_view text, const DayPlan& plan, bool fill, DayClock* before = nullptr);

template <typename Names>
class CountingScan {
 public:
  CountingScan(Totals& counts, Names& names, DayTracker* days, const DayPlan& plan)
      : counts_(counts), names_(names), days_(days), plan_(plan), fill_(days != nullptr && plan.fill_from) {}

  // The next block of whole lines of the logs, in order.
  void Lines(std::string_view lines) {
    if (!started_) {
      const FirstCounted first = FindFirstCounted(lines, plan_, fill_, days_ ? &before_ : nullptr);
      if (first.offset == std::string_view::npos) return;
      started_ = true;
      lines.remove_prefix(first.offset);
      if (days_) days_->Open(first.day, first.before, Position());
    }
    ScanLines(lines, counts_, names_, days_);
  }

  // Whether the chosen day's first session start was met.
  bool chosen_found() const { return days_ ? days_->chosen_found() : started_; }

  // Where the scan stands.
  ScanPosition Position() const {
    ScanPosition at{counts_};
    for (int k = 0; k < 4; ++k) at.list_bytes[k] = names_.Written(static_cast<NameList>(k));
    return at;
  }

 private:
  Totals& counts_;
  Names& names_;
  DayTracker* const days_;
  const DayPlan& plan_;
  const bool fill_;
  DayClock before_;  // the days of the session starts before the first counted line
  bool started_ = false;
};

}  // namespace vk
