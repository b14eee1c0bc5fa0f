/*
 * Builds the date and time settings from the LC_TIME locale and reads the local clock.
 * RegionalFromLocale starts from the English values and replaces each one for which nl_langinfo
 * has text. It then takes the locale's date and time formats apart to find the separators, the
 * leading zero of the hour and the short date pattern. setlocale has to run before the first
 * lookup, and it changes the locale of the whole process.
 */
#include "io/locale.h"

#include <clocale>
#include <ctime>
#include <langinfo.h>

namespace vk {

namespace {

std::string LangInfoOr(nl_item item, const std::string& fallback) {
  // The text belongs to the C library and a later call may overwrite it, so it is copied at once.
  // Empty text counts as no answer.
  const char* text = nl_langinfo(item);
  return text && *text ? std::string(text) : fallback;
}

// Length of the UTF-8 character starting at text[i] (1 for a stray byte).
size_t CharLength(const std::string& text, size_t i) {
  unsigned char lead = static_cast<unsigned char>(text[i]);
  size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  // A character cut off by the end of the text counts as one byte, so the length never reaches
  // past the end.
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
      // Steps over the conversion letter: in "%d.%m.%Y" the "d" is skipped and "." is the first
      // literal.
      ++i;
      continue;
    }
    return fmt.substr(i, CharLength(fmt, i));
  }
  return fallback;
}

// Spells out the shorthands so that FirstLiteral and HourLeadingZero see what is inside them: "%T"
// holds no literal, but "%H:%M:%S" yields ":". A lone "%" at the end is copied as it is.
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

// The first hour conversion decides: "%l:%M" gives false, "%H:%M" true. A format with neither kind
// keeps the zero.
bool HourLeadingZero(const std::string& t_fmt) {
  for (size_t i = 0; i + 1 < t_fmt.size(); ++i) {
    if (t_fmt[i] != '%') continue;
    char c = t_fmt[++i];
    if (c == 'H' || c == 'I') return true;
    if (c == 'k' || c == 'l') return false;
  }
  return true;
}

}  // namespace

Regional RegionalFromLocale() {
  std::setlocale(LC_TIME, "");
  Regional r = Regional::English();
  for (int i = 0; i < 12; ++i) {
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

std::string ShortDatePatternFromStrftime(const std::string& d_fmt) {
  const std::string fallback = "m/d/yy";
  if (d_fmt.empty()) return fallback;
  const std::string separator = FirstLiteral(d_fmt, "/");
  std::string pattern;
  for (size_t i = 0; i < d_fmt.size(); ++i) {
    char c = d_fmt[i];
    if (c == '%') {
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
        // One unknown conversion drops the whole pattern, since leaving it out would give a date
        // with a part missing.
        default: return fallback;
      }
      continue;
    }
    // Literal text stays literal: letters and quotes are quoted so they are
    // not read as pattern letters, and a "/" that is not the separator too.
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // In "%d-%m/%Y" the separator is "-", so the slash is quoted and the pattern is dd-mm"/"yyyy.
    // Left bare, it would be read as the place of the date separator.
    if (letter || (c == '/' && separator != "/")) {
      pattern += '"';
      pattern += c;
      pattern += '"';
    } else if (c == '"') {
      // Each kind of quote is wrapped in the other kind, because a quoted stretch ends at the next
      // mark of its own kind.
      pattern += "'\"'";
    } else if (c == '\'') {
      pattern += "\"'\"";
    } else {
      pattern += c;
    }
  }
  return pattern;
}

LocalTime LocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // tm_year counts from 1900 and tm_mon from 0, so March 2024 arrives as 124 and 2.
  return LocalTime{{tm.tm_year + 1900LL, tm.tm_mon + 1, tm.tm_mday}, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace vk
