/*
 * Checks the steps from a day count to a civil date, from a strftime format to a short pattern,
 * and from a pattern to text. The text tests start from Regional::English() and change just the
 * fields they are about, so expected texts follow from the values set here.
 */
#include "io/regional.h"

#include <gtest/gtest.h>

namespace vk {
namespace {

TEST(Calendar, DayCountsRoundTripAcrossEras) {
  // Counts below zero matter because C++ division rounds toward zero, which can shift a date by a
  // day.
  for (int64_t day : {-1000000000LL, -719468LL, -1LL, 0LL, 17226LL, 2932896LL, 1000000000LL}) {
    EXPECT_EQ(DaysFromCivil(CivilFromDays(day)), day) << day;
  }
  CivilDate d = CivilFromDays(DaysFromCivil({2016, 12, 31}) + 1);
  EXPECT_EQ(d.year, 2017);
  EXPECT_EQ(d.month, 1);
  EXPECT_EQ(d.day, 1);
  EXPECT_EQ(WeekdayFromDays(DaysFromCivil({2017, 3, 1})), 3);  // a Wednesday
  // Sunday is 0, so weekdays run from 0 to 6.
  EXPECT_EQ(WeekdayFromDays(DaysFromCivil({1969, 12, 28})), 0);
}

TEST(DateText, MonthAbbreviationDayAndYear) {
  Regional english = Regional::English();
  EXPECT_EQ(DateText(english, {2017, 3, 1}), "Mar 01 2017");
  EXPECT_EQ(DateText(english, {12, 12, 9}), "Dec 09 0012");
  Regional other = english;
  // Index 2 is March; a four-letter name is not cut to three.
  other.short_months[2] = "mars";
  EXPECT_EQ(DateText(other, {2017, 3, 1}), "mars 01 2017");
}

TEST(ShortDatePattern, TranslatedFromTheLocaleFormat) {
  struct Case {
    const char* d_fmt;
    const char* pattern;
  };
  const Case cases[] = {
      {"%m/%d/%y", "mm/dd/yy"},   {"%d.%m.%Y", "dd.mm.yyyy"}, {"%Y-%m-%d", "yyyy-mm-dd"},
      {"%D", "mm/dd/yy"},         {"%F", "yyyy-mm-dd"},       {"%e %b %Y", "d mmm yyyy"},
      {"%A %d %B", "dddd dd mmmm"}, {"%d/%m/%Y%Ey", "m/d/yy"}, {"", "m/d/yy"},
      {"%d de %m", "dd \"d\"\"e\" mm"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShortDatePatternFromStrftime(c.d_fmt), c.pattern) << c.d_fmt;
}

TEST(ShortDateTime, PatternLettersSeparatorsAndMidnight) {
  Regional r = Regional::English();
  r.short_date_pattern = "mm/dd/yy";
  LocalTime ten{{2017, 3, 1}, 10, 0, 0};
  EXPECT_EQ(ShortDateTimeText(r, ten), "03/01/17 10:00:00");
  // At exactly midnight the time is left out; one second later all three parts are back.
  EXPECT_EQ(ShortDateTimeText(r, LocalTime{{2017, 3, 1}, 0, 0, 0}), "03/01/17");
  EXPECT_EQ(ShortDateTimeText(r, LocalTime{{2017, 3, 1}, 0, 0, 1}), "03/01/17 00:00:01");

  r.short_date_pattern = "dd.mm.yyyy";
  r.date_separator = ".";
  r.time_separator = ".";
  r.hour_leading_zero = false;
  // Only the hour loses its leading zero: 9:05:07 becomes 9.05.07.
  EXPECT_EQ(ShortDateTimeText(r, LocalTime{{2017, 3, 1}, 9, 5, 7}), "01.03.2017 9.05.07");

  r.short_date_pattern = "m/d/y 'at' ddd, MMMM x";  // quotes, names, other letters upper-cased
  r.date_separator = "-";
  // Each "/" becomes the date separator, and a single y gives a two-digit year.
  EXPECT_EQ(ShortDateTimeText(r, LocalTime{{2017, 3, 1}, 0, 0, 0}), "3-1-17 at Wed, March X");
}

}  // namespace
}  // namespace vk
