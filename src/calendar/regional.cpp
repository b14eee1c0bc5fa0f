/*
 * Supplies English date names and writes dates with whatever names, pattern and separators the
 * given Regional holds. ShortDateTimeText walks the pattern from left to right, consuming a quoted
 * text, a run of one date letter or a single character at a time, then adds the time. Months count
 * from 1 and the name arrays from 0, hence the subtraction at each lookup.
 */
#include "calendar/regional.h"

#include <cstdio>

namespace vk {

namespace {

const char* const kDays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

std::string TwoDigits(int64_t n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(n));
  return buf;
}

}  // namespace

Regional Regional::English() {
  Regional r;
  for (int i = 0; i < 12; ++i) {
    r.long_months[i] = EnglishMonthName(i + 1);
    // Cut from the long name, which therefore has to be set first; "May" is the same in both.
    r.short_months[i] = r.long_months[i].substr(0, 3);
  }
  for (int i = 0; i < 7; ++i) {
    r.long_days[i] = kDays[i];
    r.short_days[i] = r.long_days[i].substr(0, 3);
  }
  return r;
}

std::string DateText(const Regional& regional, const CivilDate& date) {
  char year[32];
  std::snprintf(year, sizeof year, "%04lld", static_cast<long long>(date.year));
  return regional.short_months[date.month - 1] + " " + TwoDigits(date.day) + " " + year;
}

std::string ShortDateTimeText(const Regional& regional, const LocalTime& when) {
  const std::string& p = regional.short_date_pattern;
  const CivilDate& d = when.date;
  int weekday = WeekdayFromDays(DaysFromCivil(d));
  std::string out;
  for (size_t i = 0; i < p.size();) {
    char c = p[i];
    if (c == '"' || c == '\'') {
      size_t close = p.find(c, i + 1);
      // An unclosed quote takes the rest of the pattern as text, and the index then passes the end
      // and stops the loop.
      if (close == std::string::npos) close = p.size();
      out.append(p, i + 1, close - i - 1);
      i = close + 1;
      continue;
    }
    char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower == 'd' || lower == 'm' || lower == 'y') {
      // The length of the run picks the form, and case is ignored: "d" is 5, "dd" is 05, "ddd" the
      // short weekday, and four or more the long one.
      size_t run = 1;
      while (i + run < p.size() && (p[i + run] | 0x20) == lower) ++run;
      i += run;
      if (lower == 'd') {
        out += run == 1 ? std::to_string(d.day)
             : run == 2 ? TwoDigits(d.day)
             : run == 3 ? regional.short_days[weekday]
                        : regional.long_days[weekday];
      } else if (lower == 'm') {
        out += run == 1 ? std::to_string(d.month)
             : run == 2 ? TwoDigits(d.month)
             : run == 3 ? regional.short_months[d.month - 1]
                        : regional.long_months[d.month - 1];
      } else if (run <= 2) {
        // The remainder of a negative year is negative, so it is brought back into 0 to 99: year
        // -1 gives 99.
        out += TwoDigits(((d.year % 100) + 100) % 100);
      } else {
        char year[32];
        std::snprintf(year, sizeof year, "%04lld", static_cast<long long>(d.year));
        out += year;
      }
      continue;
    }
    if (c == '/') {
      out += regional.date_separator;
    } else {
      // Letters with no date meaning come out in upper case; other characters pass unchanged.
      out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    ++i;
  }
  // A time of exactly midnight is left out, so the text cannot tell it from a date alone.
  if (when.hour != 0 || when.minute != 0 || when.second != 0) {
    out += ' ';
    out += regional.hour_leading_zero ? TwoDigits(when.hour) : std::to_string(when.hour);
    out += regional.time_separator + TwoDigits(when.minute) + regional.time_separator + TwoDigits(when.second);
  }
  return out;
}

}  // namespace vk
