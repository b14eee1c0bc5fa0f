// The local clock and the regional settings of the user's locale, read
// from the platform.
//
// The settings come from the LC_TIME locale, read once at start. LocalNow()
// reads the process clock; the run reaches it only through the clock its
// state was given, so a test can give it a fixed day.
#pragma once

#include <string>

#include "calendar/regional.h"

namespace vk {

// The settings of the LC_TIME locale of the environment.
Regional RegionalFromLocale();

// Translates a strftime date format (D_FMT) into pattern letters; the
// fall-back "m/d/yy" when it holds a conversion without a letter equivalent.
std::string ShortDatePatternFromStrftime(const std::string& d_fmt);

LocalTime LocalNow();

}  // namespace vk
