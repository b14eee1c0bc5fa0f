/*
 * Reads session dates from log lines and divides one run of counts into days. Open must come
 * first, since SessionLine looks at the last opened day; Finish comes after the last line. Each
 * day is stored with the scan position at its start, and its totals are the difference between
 * that position and the next.
 */
#include "logscan/days.h"

#include <cstring>

namespace vk {

namespace {

// Callers pass two or four characters, so the value cannot overflow. A blank fails: " 5" is no
// day, "05" is.
bool Digits(std::string_view text, int& value) {
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

}  // namespace

// Takes the form "Jan 05 2024", with the month's case as EnglishMonthName has it; characters past
// the eleventh are ignored.
std::optional<CivilDate> SessionDate(std::string_view text) {
  if (text.size() < 11 || text[3] != ' ' || text[6] != ' ') return std::nullopt;
  int month = 0;
  while (month < 12 && std::memcmp(text.data(), EnglishMonthName(month + 1), 3) != 0) ++month;
  int day, year;
  if (month == 12 || !Digits(text.substr(4, 2), day) || !Digits(text.substr(7, 4), year) || year == 0) {
    return std::nullopt;
  }
  const CivilDate date{year, month + 1, day};
  // A day the calendar has: it comes back from its day number unchanged.
  const CivilDate again = CivilFromDays(DaysFromCivil(date));
  if (day == 0 || again.month != date.month || again.day != day) return std::nullopt;
  return date;
}

std::optional<CivilDate> SessionDayOf(std::string_view line) {
  constexpr size_t at = kSessionDateColumn;
  // The two blanks are a cheap test that turns most other lines away before the date is parsed and
  // the whole line searched.
  if (line.size() < at + kSessionDateLength || line[at + 3] != ' ' || line[at + 6] != ' ') return std::nullopt;
  std::optional<CivilDate> day = SessionDate(line.substr(at, kSessionDateLength));
  if (!day || line.find(kSessionMark) == std::string_view::npos) return std::nullopt;
  return day;
}

std::string_view SessionDateText(std::string_view line) {
  return line.size() > kSessionDateColumn ? line.substr(kSessionDateColumn, kSessionDateLength) : std::string_view();
}

// Compares text, not dates, so a chosen day's start is recognised even where SessionDate cannot
// read it.
bool DayTracker::IsChosenStart(std::string_view date_text) const {
  for (const std::string& text : plan_.chosen_texts) {
    if (date_text == text) return true;
  }
  return false;
}

void DayTracker::OpenDay(CivilDate day, DayUse use, const ScanPosition& at) {
  DayFigures& opened = days_.emplace_back();
  opened.figures.date = day;
  opened.use = use;
  opened.figures.sessions = 1;
  // Grows in step with days_: Finish pairs the two by index.
  starts_.push_back(at);
  open_day_ = DaysFromCivil(day);
  if (use == DayUse::kReported && !chosen_start_) chosen_start_ = at;
}

void DayTracker::Open(CivilDate day, const ScanPosition& at) {
  OpenDay(day, day == plan_.chosen ? DayUse::kReported : DayUse::kFillsGap, at);
  // CountingScan scans the opening line again after this call, and the flag keeps its session from
  // being counted twice.
  opening_line_next_ = true;
}

// With the 10th chosen and today the 12th, a first line of the 8th opens a day that fills a gap,
// and a second adds a session to it. Once the 10th has started, the 11th opens a reported day,
// while the 13th is noted as ahead and counted in the day already open.
void DayTracker::SessionLine(std::string_view date_text, std::optional<CivilDate> day, const ScanPosition& at) {
  if (opening_line_next_) {  // the first counted line, counted by Open()
    opening_line_next_ = false;
    return;
  }
  if (!chosen_start_ && IsChosenStart(date_text)) {
    OpenDay(plan_.chosen, DayUse::kReported, at);
    return;
  }
  if (!day) return;  // no session start: a line that merely names the utility
  const int64_t number = DaysFromCivil(*day);
  if (number > DaysFromCivil(plan_.today)) {
    if (!ahead_ && days_.back().use != DayUse::kUncounted) {
      ahead_ = AheadSession{std::string(date_text), days_.back().figures.date};
    }
  } else if (!chosen_start_ && number >= DaysFromCivil(plan_.chosen)) {
    // Before the chosen day's first session start: not a day to fill.
    if (days_.back().use != DayUse::kUncounted) {
      OpenDay(*day, DayUse::kUncounted, at);
      return;
    }
  } else if (number > open_day_) {
    OpenDay(*day, chosen_start_ ? DayUse::kReported : DayUse::kFillsGap, at);
    return;
  }
  // Reached by a repeated date, one earlier than the open day, one ahead of today, or a further
  // line in an uncounted stretch.
  ++days_.back().figures.sessions;
}

// Counts of 10 and 25 at two starts and 40 at the end give the days 15 each.
void DayTracker::Finish(const ScanPosition& end) {
  for (size_t d = 0; d < days_.size(); ++d) {
    const ScanPosition& start = starts_[d];
    const ScanPosition& next = d + 1 < starts_.size() ? starts_[d + 1] : end;
    days_[d].figures.totals = next.counts - start.counts;
    for (int k = 0; k < 3; ++k) days_[d].first_byte[k] = start.list_bytes[k];
  }
}

}  // namespace vk
