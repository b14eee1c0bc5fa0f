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

SessionMonths::SessionMonths() = default;

SessionMonths::SessionMonths(const Regional& regional) {
  for (int m = 0; m < 12; ++m) {
    const std::string& name = regional.short_months[static_cast<size_t>(m)];
    if (name.size() != 3) continue;
    bool english = false;
    for (int k = 1; k <= 12; ++k) english |= name == EnglishMonthName(k);
    if (!english) regional_[m] = name;
  }
}

int SessionMonths::MonthAt(const char* text) const {
  for (int m = 1; m <= 12; ++m) {
    if (std::memcmp(text, EnglishMonthName(m), 3) == 0) return m;
  }
  for (int m = 0; m < 12; ++m) {
    if (!regional_[m].empty() && std::memcmp(text, regional_[m].data(), 3) == 0) return m + 1;
  }
  return 0;
}

std::optional<CivilDate> SessionDate(std::string_view text, const SessionMonths& months) {
  if (text.size() < 11 || text[3] != ' ' || text[6] != ' ') return std::nullopt;
  const int month = months.MonthAt(text.data());
  int day, year;
  if (month == 0 || !Digits(text.substr(4, 2), day) || !Digits(text.substr(7, 4), year) || year == 0) {
    return std::nullopt;
  }
  const CivilDate date{year, month, day};
  // A day the calendar has: it comes back from its day number unchanged.
  const CivilDate again = CivilFromDays(DaysFromCivil(date));
  if (day == 0 || again.month != date.month || again.day != day) return std::nullopt;
  return date;
}

std::optional<CivilDate> SessionDayOf(std::string_view line, const SessionMonths& months) {
  constexpr size_t at = kSessionDateColumn;
  if (line.size() < at + kSessionDateLength || line[at + 3] != ' ' || line[at + 6] != ' ') return std::nullopt;
  std::optional<CivilDate> day = SessionDate(line.substr(at, kSessionDateLength), months);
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

bool DayClock::TakesBack(int64_t day) {
  if (!for_now_ || day == open_) return false;
  if (day > open_) {
    for_now_ = false;  // kept
    return false;
  }
  if (day < followed_) return false;  // a clock at boot: the day stays open for now
  open_ = followed_;
  for_now_ = false;
  return true;
}

bool DayClock::Opens(int64_t day) {
  if (day <= open_) return false;
  Open(day, open_);
  return true;
}

void DayClock::Open(int64_t day, int64_t followed) {
  followed_ = followed;
  open_ = day;
  for_now_ = followed != INT64_MIN;
}

DayUse DayTracker::UseOf(int64_t number) const {
  if (number >= DaysFromCivil(plan_.chosen)) return chosen_start_ ? DayUse::kReported : DayUse::kUncounted;
  if (plan_.fill_from && number >= DaysFromCivil(*plan_.fill_from)) return DayUse::kFillsGap;
  return DayUse::kUncounted;
}

void DayTracker::OpenStretch(CivilDate day, const ScanPosition& at) {
  DayOfRun& opened = days_.emplace_back();
  opened.figures.date = day;
  opened.figures.sessions = 1;
  opened.use = UseOf(DaysFromCivil(day));
  opened.in_report = chosen_start_.has_value();
  starts_.push_back(at);
}

void DayTracker::BeginReport(const ScanPosition& at) { chosen_start_ = at; }

void DayTracker::TakeBackOpenedDay() {
  for (size_t s = opened_stretch_; s < days_.size(); ++s) {
    if (opened_stretch_ == 0) {
      // The first line counted: the day it followed lies before, and was
      // counted by an earlier night if by any.
      days_[s].use = DayUse::kUncounted;
    } else {
      days_[s].figures.date = days_[opened_stretch_ - 1].figures.date;
      days_[s].use = days_[opened_stretch_ - 1].use;
    }
  }
  // The day in progress again opened where the stretch before it did.
  while (opened_stretch_ > 0 && days_[opened_stretch_ - 1].figures.date == days_[opened_stretch_].figures.date) {
    --opened_stretch_;
  }
}

void DayTracker::Open(CivilDate day, int64_t before, const ScanPosition& at) {
  if (day == plan_.chosen) BeginReport(at);
  OpenStretch(day, at);
  opened_stretch_ = 0;
  opening_line_next_ = true;
  const int64_t number = DaysFromCivil(day);
  if (before > number) {
    // Dated before the day in progress (a clock at boot): the lines are
    // that day's, which began before the first counted line.
    days_.back().figures.date = CivilFromDays(before);
    days_.back().use = DayUse::kUncounted;
    clock_.Open(before, INT64_MIN);
    return;
  }
  clock_.Open(number, before);
}

void DayTracker::SessionLine(std::string_view date_text, const ScanPosition& at) {
  if (opening_line_next_) {  // the first counted line, counted by Open()
    opening_line_next_ = false;
    return;
  }
  const bool chosen_text = !chosen_start_ && IsChosenStart(date_text);
  std::optional<CivilDate> day = chosen_text                               ? plan_.chosen
                                 : date_text.size() == kSessionDateLength ? SessionDate(date_text, plan_.months)
                                                                           : std::nullopt;
  if (!day) return;  // no session start: a line that merely names the utility
  const int64_t number = DaysFromCivil(*day);
  if (!chosen_text && number > DaysFromCivil(plan_.today)) {
    if (!ahead_ && days_.back().use != DayUse::kUncounted) {
      ahead_ = AheadSession{std::string(date_text), days_.back().figures.date};
    }
    ++days_.back().figures.sessions;
    return;
  }
  if (clock_.TakesBack(number)) TakeBackOpenedDay();
  if (chosen_text) BeginReport(at);
  if (clock_.Opens(number)) {
    opened_stretch_ = days_.size();
    OpenStretch(*day, at);
  } else if (chosen_text) {
    // The chosen day named where that day or a later one is open: the
    // report's lines begin here, in that day.
    DayOfRun& stretch = days_.emplace_back(days_.back());
    stretch.figures.sessions = 1;
    stretch.in_report = true;
    starts_.push_back(at);
  } else {
    ++days_.back().figures.sessions;
  }
}

void DayTracker::Finish(const ScanPosition& end) {
  for (size_t d = 0; d < days_.size(); ++d) {
    const ScanPosition& start = starts_[d];
    const ScanPosition& next = d + 1 < starts_.size() ? starts_[d + 1] : end;
    days_[d].figures.totals = next.counts - start.counts;
    for (int k = 0; k < 3; ++k) days_[d].first_byte[k] = start.list_bytes[k];
  }
  // A day taken back joins the stretch before it, but where the report's
  // lines begin.
  std::vector<DayOfRun> joined;
  for (DayOfRun& stretch : days_) {
    if (!joined.empty() && joined.back().figures.date == stretch.figures.date && joined.back().use == stretch.use &&
        joined.back().in_report == stretch.in_report) {
      joined.back().figures.sessions += stretch.figures.sessions;
      joined.back().figures.totals += stretch.figures.totals;
      continue;
    }
    joined.push_back(std::move(stretch));
  }
  days_ = std::move(joined);
}

}  // namespace vk
