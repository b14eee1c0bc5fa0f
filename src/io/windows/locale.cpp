#include "io/locale.h"

#include "io/windows/win32.h"

namespace vk {

namespace {

// One of the user's regional settings, in the ANSI code page; `fallback`
// when the system has none.
std::string Setting(LCTYPE item, const std::string& fallback) {
  wchar_t text[128];
  const int n = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, item, text, sizeof text / sizeof text[0]);
  if (n <= 1) return fallback;
  return win32::Narrow(std::wstring(text, static_cast<size_t>(n - 1)));
}

}  // namespace

// The short date pattern is Windows' own, whose letters are those of the
// report's patterns; "M" for the month reads as "m" without regard to case.
Regional RegionalFromLocale() {
  Regional r = Regional::English();
  for (int i = 0; i < 12; ++i) {
    r.short_months[i] = Setting(LOCALE_SABBREVMONTHNAME1 + i, r.short_months[i]);
    r.long_months[i] = Setting(LOCALE_SMONTHNAME1 + i, r.long_months[i]);
  }
  // The system's week begins on Monday, the settings' on Sunday.
  for (int i = 0; i < 7; ++i) {
    const int monday_first = (i + 6) % 7;
    r.short_days[i] = Setting(LOCALE_SABBREVDAYNAME1 + monday_first, r.short_days[i]);
    r.long_days[i] = Setting(LOCALE_SDAYNAME1 + monday_first, r.long_days[i]);
  }
  r.short_date_pattern = Setting(LOCALE_SSHORTDATE, r.short_date_pattern);
  r.date_separator = Setting(LOCALE_SDATE, r.date_separator);
  r.time_separator = Setting(LOCALE_STIME, r.time_separator);
  r.hour_leading_zero = Setting(LOCALE_ITLZERO, "1") != "0";
  return r;
}

LocalTime LocalNow() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return LocalTime{{now.wYear, now.wMonth, now.wDay}, now.wHour, now.wMinute, now.wSecond};
}

}  // namespace vk
