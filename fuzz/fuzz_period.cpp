// Any text as a --period, on any day: the period and the one it is
// compared with against a plain reference that counts days one at a time.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "calendar/period.h"
#include "fuzz_util.h"

namespace {

struct Day {
  int year, month, day;
  bool operator==(const Day&) const = default;
};

int DaysIn(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Century years are leap only when divisible by 400: February has 28 days in 1900 and 29 in
  // 2000.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

Day Next(Day d) {
  // The right side is built from the old month before it is assigned, and month % 12 + 1 turns 12
  // into 1, so 31 December 2016 becomes 1 January 2017.
  if (++d.day > DaysIn(d.year, d.month)) d = {d.month == 12 ? d.year + 1 : d.year, d.month % 12 + 1, 1};
  return d;
}

Day Previous(Day d) {
  if (--d.day == 0) {
    // Day 1 only holds the place: the length of the month can be looked up once year and month are
    // settled, as from 1 March 2016 to 29 February.
    d = {d.month == 1 ? d.year - 1 : d.year, d.month == 1 ? 12 : d.month - 1, 1};
    d.day = DaysIn(d.year, d.month);
  }
  return d;
}

bool Before(const Day& a, const Day& b) {
  return a.year != b.year ? a.year < b.year : a.month != b.month ? a.month < b.month : a.day < b.day;
}

// "YYYY-MM-DD", years 1 to 9999, a day of the calendar.
std::optional<Day> ParseDay(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  for (size_t k : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (text[k] < '0' || text[k] > '9') return std::nullopt;
  }
  // The digit test above keeps std::stoi from throwing here.
  const Day d{std::stoi(text.substr(0, 4)), std::stoi(text.substr(5, 2)), std::stoi(text.substr(8, 2))};
  // The month's range is tested before DaysIn, which indexes its table with month - 1.
  if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysIn(d.year, d.month)) return std::nullopt;
  return d;
}

struct Range {
  // Both ends of both ranges are inclusive.
  Day first, last, before_first, before_last;
};

// As many days before as the range has, counted back a day at a time.
Range Days(Day first, Day last) {
  Day before_last = Previous(first), before_first = before_last;
  // Needs first not after last, or the walk never meets its end. For 10 to 12 March it steps
  // twice, taking before_first from 9 to 7 March.
  for (Day d = first; d != last; d = Next(d)) before_first = Previous(before_first);
  return {first, last, before_first, before_last};
}

Range Month(int year, int month) {
  const int before_year = month == 1 ? year - 1 : year, before_month = month == 1 ? 12 : month - 1;
  // The two months may differ in length: March's 31 days are set against February's 28 or 29.
  return {{year, month, 1}, {year, month, DaysIn(year, month)}, {before_year, before_month, 1},
          {before_year, before_month, DaysIn(before_year, before_month)}};
}

std::optional<Range> Reference(const std::string& period, Day today) {
  if (period == "week") {
    // Seven days ending yesterday: on 8 March 2017 that is 1 to 7 March, compared with 22 to 28
    // February.
    Day last = Previous(today), first = last;
    for (int k = 0; k < 6; ++k) first = Previous(first);
    return Days(first, last);
  }
  if (period == "month") return today.month == 1 ? Month(today.year - 1, 12) : Month(today.year, today.month - 1);
  if (period.size() == 7) {
    // The added day lets ParseDay check year and month; "2017-13" falls through to the refusal at
    // the end.
    if (std::optional<Day> first = ParseDay(period + "-01")) return Month(first->year, first->month);
  }
  if (period.size() == 22 && period.substr(10, 2) == "..") {
    const std::optional<Day> first = ParseDay(period.substr(0, 10)), last = ParseDay(period.substr(12));
    // A reversed range is refused, which also keeps the loop in Days finite; a single day passes.
    if (first && last && !Before(*last, *first)) return Days(*first, *last);
  }
  return std::nullopt;
}

std::string Text(const vk::CivilDate& d) {
  char text[32];
  std::snprintf(text, sizeof text, "%04lld-%02d-%02d", static_cast<long long>(d.year), d.month, d.day);
  return text;
}

std::string Text(const Day& d) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  // The first three bytes choose the day the report is made on, in years
  // 2 to 9998; the rest is the period.
  const Day today{2 + (data[0] | data[1] << 8) % 9997, 1 + data[2] % 12, 1 + data[2] / 12 % 28};
  const std::string period(reinterpret_cast<const char*>(data) + 3, size - 3);
  vk::Status why;
  const std::optional<vk::Period> got = vk::PeriodOf(period, vk::CivilDate{today.year, today.month, today.day}, &why);
  const std::optional<Range> want = Reference(period, today);
  FUZZ_CHECK(got.has_value() == want.has_value());
  // A refusal must come with a failed status and a reason that isn't empty.
  FUZZ_CHECK(got.has_value() || (!why.ok() && !why.reason().empty()));
  if (!got || !want) return 0;
  // The two date types differ, so they are compared as text in the same format.
  FUZZ_CHECK(Text(got->days.first) == Text(want->first) && Text(got->days.last) == Text(want->last));
  FUZZ_CHECK(Text(got->before.first) == Text(want->before_first) && Text(got->before.last) == Text(want->before_last));
  return 0;
}
