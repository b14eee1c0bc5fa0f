// The user's regional date settings as values, and the date texts the
// report and the console write with them. Where the settings come from is
// the platform's business (io/locale.h).
#pragma once

#include <array>
#include <string>

#include "calendar/calendar.h"

namespace vk {

struct Regional {
  std::array<std::string, 12> short_months;  // January first
  std::array<std::string, 12> long_months;
  std::array<std::string, 7> short_days;     // Sunday first
  std::array<std::string, 7> long_days;
  std::string short_date_pattern = "m/d/yy";  // pattern letters: dd, mm, yyyy, ...
  std::string date_separator = "/";
  std::string time_separator = ":";
  bool hour_leading_zero = true;

  // English names and the fall-back patterns.
  static Regional English();
};

// "MMM DD YYYY" with the regional month abbreviations.
std::string DateText(const Regional& regional, const CivilDate& date);

// The date by the short date pattern, then a space and the time unless the
// time is exactly midnight.
std::string ShortDateTimeText(const Regional& regional, const LocalTime& when);

}  // namespace vk
