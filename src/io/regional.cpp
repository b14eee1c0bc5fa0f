/*
 * Holds the calendar arithmetic, the reading of the regional settings and the writing of dates as
 * text. FromLocale lays the locale's names and formats over the English ones, and
 * ShortDatePatternFromStrftime turns the date format into the pattern that ShortDateTimeText later
 * walks. Dates pass through a day count since 1970-01-01 when a weekday is needed. The text
 * functions index the name arrays by month and weekday without a check, so a CivilDate must hold a
 * valid month.
 */
#include "io/regional.h"

#include <clocale>
#include <cstdio>
#include <ctime>
#include <langinfo.h>

namespace vk {

namespace {

const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};
// Sunday comes first to match both DAY_1 and the numbers WeekdayFromDays returns.
const char* const kDays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

std::string LangInfoOr(nl_item item, const std::string& fallback) {
  const char* text = nl_langinfo(item);
  return text && *text ? std::string(text) : fallback;
}

// Length of the UTF-8 character starting at text[i] (1 for a stray byte).
size_t CharLength(const std::string& text, size_t i) {
  unsigned char lead = static_cast<unsigned char>(text[i]);
  // The lead byte tells the length: 0xE2 starts three bytes, while an ASCII byte or a stray
  // continuation byte counts as one.
  size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (i + n > text.size()) return 1;
  for (size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
  }
  return n;
}

// The first character of a strftime format that is not part of a conversion.
std::string FirstLiteral(const std::string& fmt, const std::string& fallback) {
  for (size_t i = 0; i < fmt.size(); ++i) {
    if (fmt[i] == '%') {
      if (i + 1 < fmt.size() && fmt[i + 1] == '%') return "%";
      ++i;
      continue;
    }
    return fmt.substr(i, CharLength(fmt, i));
  }
  return fallback;
}

// Runs before the time format is searched, because "%R" shows neither its hour conversion nor its
// colon until it becomes "%H:%M".
std::string ExpandTimeShorthands(const std::string& fmt) {
  std::string out;
  for (size_t i = 0; i < fmt.size(); ++i) {
    if (fmt[i] == '%' && i + 1 < fmt.size()) {
      char c = fmt[++i];
      if (c == 'T') out += "%H:%M:%S";
      else if (c == 'R') out += "%H:%M";
      else if (c == 'r') out += "%I:%M:%S %p";
      else out += {'%', c};
    } else {
      out += fmt[i];
    }
  }
  return out;
}

bool HourLeadingZero(const std::string& t_fmt) {
  for (size_t i = 0; i + 1 < t_fmt.size(); ++i) {
    if (t_fmt[i] != '%') continue;
    char c = t_fmt[++i];
    if (c == 'H' || c == 'I') return true;
    if (c == 'k' || c == 'l') return false;
  }
  return true;
}

// Pads but never cuts: 5 gives "05" and 123 gives "123".
std::string TwoDigits(int64_t n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(n));
  return buf;
}

}  // namespace

Regional Regional::English() {
  Regional r;
  for (int i = 0; i < 12; ++i) {
    r.long_months[i] = kMonths[i];
    // The first three letters serve as the English abbreviation, so September becomes "Sep".
    r.short_months[i] = r.long_months[i].substr(0, 3);
  }
  for (int i = 0; i < 7; ++i) {
    r.long_days[i] = kDays[i];
    r.short_days[i] = r.long_days[i].substr(0, 3);
  }
  return r;
}

Regional Regional::FromLocale() {
  // Comes before the lookups below, which would otherwise answer from the locale set earlier.
  std::setlocale(LC_TIME, "");
  Regional r = English();
  for (int i = 0; i < 12; ++i) {
    // Counts on the twelve month items having consecutive values, as the day items below must too.
    // A name the locale lacks keeps its English form.
    r.short_months[i] = LangInfoOr(ABMON_1 + i, r.short_months[i]);
    r.long_months[i] = LangInfoOr(MON_1 + i, r.long_months[i]);
  }
  for (int i = 0; i < 7; ++i) {
    r.short_days[i] = LangInfoOr(ABDAY_1 + i, r.short_days[i]);
    r.long_days[i] = LangInfoOr(DAY_1 + i, r.long_days[i]);
  }
  std::string d_fmt = LangInfoOr(D_FMT, "");
  std::string t_fmt = ExpandTimeShorthands(LangInfoOr(T_FMT, ""));
  r.date_separator = FirstLiteral(d_fmt, "/");
  r.time_separator = FirstLiteral(t_fmt, ":");
  r.hour_leading_zero = HourLeadingZero(t_fmt);
  r.short_date_pattern = ShortDatePatternFromStrftime(d_fmt);
  return r;
}

// Walks the format once, turning conversions into letter runs and quoting text that could be
// mistaken for them: "%d.%m.%Y" becomes "dd.mm.yyyy", and "%Y y" becomes yyyy "y".
std::string ShortDatePatternFromStrftime(const std::string& d_fmt) {
  const std::string fallback = "m/d/yy";
  if (d_fmt.empty()) return fallback;
  const std::string separator = FirstLiteral(d_fmt, "/");
  std::string pattern;
  for (size_t i = 0; i < d_fmt.size(); ++i) {
    char c = d_fmt[i];
    if (c == '%') {
      // A "%" with nothing after it makes the format unusable, so the fall-back is returned.
      if (++i >= d_fmt.size()) return fallback;
      switch (d_fmt[i]) {
        case 'd': pattern += "dd"; break;
        case 'e': pattern += "d"; break;
        case 'm': pattern += "mm"; break;
        case 'y': pattern += "yy"; break;
        case 'Y': pattern += "yyyy"; break;
        case 'b':
        case 'h': pattern += "mmm"; break;
        case 'B': pattern += "mmmm"; break;
        case 'a': pattern += "ddd"; break;
        case 'A': pattern += "dddd"; break;
        case 'D': pattern += "mm/dd/yy"; break;
        case 'F': pattern += "yyyy-mm-dd"; break;
        case '%': pattern += '%'; break;
        default: return fallback;
      }
      continue;
    }
    // Literal text stays literal: letters and quotes are quoted so they are
    // not read as pattern letters, and a "/" that is not the separator too.
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (letter || (c == '/' && separator != "/")) {
      pattern += '"';
      pattern += c;
      pattern += '"';
    } else if (c == '"') {
      pattern += "'\"'";
    } else if (c == '\'') {
      pattern += "\"'\"";
    } else {
      // Other bytes pass unchanged, so a UTF-8 character outside ASCII comes through whole, byte
      // by byte.
      pattern += c;
    }
  }
  return pattern;
}

LocalTime LocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  // localtime_r fills the caller's own struct, where localtime would use a buffer shared by the
  // process.
  localtime_r(&now, &tm);
  return LocalTime{{tm.tm_year + 1900LL, tm.tm_mon + 1, tm.tm_mday}, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// Counts in years that start in March, so that a leap day falls at the end of its year, and in
// eras of 400 years, which all have 146097 days. For 1970-01-01, y is 1969, era 4, yoe 369, mp 10,
// doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 is 0.
int64_t DaysFromCivil(CivilDate date) {
  int64_t y = date.year - (date.month <= 2 ? 1 : 0);
  // Division truncates toward zero, so negative years are shifted first to round down: year -1
  // falls in era -1 with yoe 399, keeping yoe in 0..399.
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t mp = date.month > 2 ? date.month - 3 : date.month + 9;
  // Gives the days before each month counted from March: 0 for March, 31 for April, 61 for May.
  int64_t doy = (153 * mp + 2) / 5 + date.day - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Undoes DaysFromCivil step by step. Day 0 gives z 719468, era 4, doe 135080, yoe 369, doy 306 and
// mp 10, which is January 1; the year is then 369 + 1600 + 1 = 1970.
CivilDate CivilFromDays(int64_t days) {
  int64_t z = days + 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  // Takes out the leap days passed so far before dividing by 365. The last term keeps the final
  // day of an era, doe 146096, in year 399 instead of 400.
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the March-based year before, so one is added back.
  return CivilDate{yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

int WeekdayFromDays(int64_t days) {
  int64_t weekday = (days + 4) % 7;  // 1970-01-01 was a Thursday
  // The remainder of a negative count can be negative: day -5 gives -1, which becomes 6, a
  // Saturday.
  return static_cast<int>(weekday < 0 ? weekday + 7 : weekday);
}

std::string DateText(const Regional& regional, const CivilDate& date) {
  char year[32];
  std::snprintf(year, sizeof year, "%04lld", static_cast<long long>(date.year));
  return regional.short_months[date.month - 1] + " " + TwoDigits(date.day) + " " + year;
}

// Reads the pattern from left to right: quoted text is copied, runs of d, m or y become date
// parts, and the rest is literal. With the English settings, 14:07:09 on March 5, 2024 gives
// "3/5/24 14:07:09".
std::string ShortDateTimeText(const Regional& regional, const LocalTime& when) {
  const std::string& p = regional.short_date_pattern;
  const CivilDate& d = when.date;
  int weekday = WeekdayFromDays(DaysFromCivil(d));
  std::string out;
  for (size_t i = 0; i < p.size();) {
    char c = p[i];
    if (c == '"' || c == '\'') {
      size_t close = p.find(c, i + 1);
      // A quote that is never closed takes in the rest of the pattern; i then lies past the end
      // and the loop stops.
      if (close == std::string::npos) close = p.size();
      out.append(p, i + 1, close - i - 1);
      i = close + 1;
      continue;
    }
    // Pattern letters count in either case, so "DD" and "dd" mean the same.
    char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower == 'd' || lower == 'm' || lower == 'y') {
      size_t run = 1;
      while (i + run < p.size() && (p[i + run] | 0x20) == lower) ++run;
      i += run;
      // The length of the run picks the form: 1 plain, 2 padded, 3 the short name, 4 or more the
      // long name.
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
        // Adding 100 keeps the remainder from going negative: year -5 gives 95, and 2024 gives 24.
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
      // Letters outside quotes that are no pattern letters are written in upper case.
      out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    ++i;
  }
  if (when.hour != 0 || when.minute != 0 || when.second != 0) {
    out += ' ';
    out += regional.hour_leading_zero ? TwoDigits(when.hour) : std::to_string(when.hour);
    out += regional.time_separator + TwoDigits(when.minute) + regional.time_separator + TwoDigits(when.second);
  }
  return out;
}

std::string IsoDate(const CivilDate& date) {
  char text[48];
  // The sign is written apart because it would use up one of the four places: year -5 gives
  // "-0005", where the plain format would give "-005".
  std::snprintf(text, sizeof text, "%s%04lld-%02d-%02d", date.year < 0 ? "-" : "",
                static_cast<long long>(date.year < 0 ? -date.year : date.year), date.month, date.day);
  return text;
}

std::string IsoDateTime(const LocalTime& when) {
  char time[16];
  std::snprintf(time, sizeof time, "T%02d:%02d:%02d", when.hour, when.minute, when.second);
  return IsoDate(when.date) + time;
}

}  // namespace vk
