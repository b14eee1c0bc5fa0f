/*
 * Pins down the date arithmetic, date parsing, period selection and date texts by comparing
 * results with known days. Day numbers are the common ground: dates go to them and back, and their
 * order decides how dates must compare. The period cases pass today's date in as a value, so
 * results do not depend on the clock. Every test builds its own values, and the regional ones
 * change a copy of the English settings, so the tests can run in any order.
 */
#include "calendar/calendar.h"
#include "calendar/period.h"
#include "calendar/regional.h"

#include <gtest/gtest.h>

namespace vk {
namespace {

TEST(Calendar, DayCountsRoundTripAcrossEras) {
  // Negative days are listed because C++ integer division rounds toward zero, so a conversion that
  // divides without care goes wrong only below zero.
  for (int64_t day : {-1000000000LL, -719468LL, -1LL, 0LL, 17226LL, 2932896LL, 1000000000LL}) {
    EXPECT_EQ(DaysFromCivil(CivilFromDays(day)), day) << day;
  }
  // One day added to the number of 31 December has to carry through day, month and year at once.
  CivilDate d = CivilFromDays(DaysFromCivil({2016, 12, 31}) + 1);
  EXPECT_EQ(d.year, 2017);
  EXPECT_EQ(d.month, 1);
  EXPECT_EQ(d.day, 1);
  // Weekdays are numbered from Sunday as 0, which makes Wednesday 3; 1969-12-28 below is a Sunday.
  EXPECT_EQ(WeekdayFromDays(DaysFromCivil({2017, 3, 1})), 3);  // a Wednesday
  EXPECT_EQ(WeekdayFromDays(DaysFromCivil({1969, 12, 28})), 0);
}

// Dates compare as the calendar runs, across days, months, years and the
// era: the order of their day numbers.
TEST(Calendar, DatesAreOrderedAsTheirDays) {
  // Years -1 and 0 are valid in a CivilDate, although ParseIsoDate refuses the text "0000-01-01".
  const CivilDate dates[] = {{-1, 12, 31}, {0, 1, 1}, {2016, 12, 31}, {2017, 1, 1}, {2017, 1, 31},
                             {2017, 2, 1}, {2017, 2, 28}, {2017, 3, 1}, {9999, 12, 31}};
  for (const CivilDate& a : dates) {
    // The inner loop also runs over the whole list, so each pair is compared both ways round and
    // each date with itself, where == must hold and < must not.
    for (const CivilDate& b : dates) {
      EXPECT_EQ(a < b, DaysFromCivil(a) < DaysFromCivil(b)) << IsoDate(a) << " " << IsoDate(b);
      EXPECT_EQ(a == b, DaysFromCivil(a) == DaysFromCivil(b)) << IsoDate(a) << " " << IsoDate(b);
    }
  }
}

// Dates as a user types them on the command line: only whole, real days.
TEST(Calendar, IsoDatesOfTheCalendarOnly) {
  struct Case {
    const char* text;
    std::optional<CivilDate> date;
  };
  // 2024 is a leap year and 2025 is not, which decides the two 29 February cases. "+026-01-01" has
  // the right length, but a sign stands where a digit must, which a lenient number parser would
  // read as 26.
  const Case cases[] = {
      {"2026-12-13", CivilDate{2026, 12, 13}}, {"2024-02-29", CivilDate{2024, 2, 29}},
      {"0001-01-01", CivilDate{1, 1, 1}},      {"9999-12-31", CivilDate{9999, 12, 31}},
      {"2025-02-29", std::nullopt},            {"2026-13-01", std::nullopt},
      {"2026-00-10", std::nullopt},            {"2026-04-31", std::nullopt},
      {"0000-01-01", std::nullopt},            {"2026-1-01", std::nullopt},
      {"2026-01-01x", std::nullopt},           {"2026/01/01", std::nullopt},
      {"+026-01-01", std::nullopt},            {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseIsoDate(c.text), c.date) << c.text;
  EXPECT_EQ(AddDays({2024, 2, 28}, 1), (CivilDate{2024, 2, 29}));
  EXPECT_EQ(AddDays({2024, 3, 1}, -1), (CivilDate{2024, 2, 29}));
}

// The days each PERIOD names on a given day, and the period before it: the
// calendar month before a month, as many days before any other.
TEST(PeriodOf, WeeksMonthsAndRanges) {
  struct Case {
    const char* period;
    CivilDate today;
    const char* days;  // nullptr: refused
    const char* before;
    const char* before_name;
  };
  // A week is the seven days that end yesterday: on 2026-12-13 it is the 6th to the 12th. A month
  // is the one before today's, whatever the day: 2024-03-31 gives all of February, up to the 29th.
  // For a range the period before has the same length, so the five days from 2026-11-28 are
  // compared with the 23rd to the 27th.
  const Case cases[] = {
      {"week", {2026, 12, 13}, "2026-12-06..2026-12-12", "2026-11-29..2026-12-05", "2026-11-29..2026-12-05"},
      {"week", {2026, 12, 3}, "2026-11-26..2026-12-02", "2026-11-19..2026-11-25", "2026-11-19..2026-11-25"},
      {"week", {2024, 3, 1}, "2024-02-23..2024-02-29", "2024-02-16..2024-02-22", "2024-02-16..2024-02-22"},
      {"week", {2027, 1, 1}, "2026-12-25..2026-12-31", "2026-12-18..2026-12-24", "2026-12-18..2026-12-24"},
      {"month", {2026, 12, 13}, "2026-11-01..2026-11-30", "2026-10-01..2026-10-31", "October 2026"},
      {"month", {2026, 1, 1}, "2025-12-01..2025-12-31", "2025-11-01..2025-11-30", "November 2025"},
      {"month", {2026, 2, 10}, "2026-01-01..2026-01-31", "2025-12-01..2025-12-31", "December 2025"},
      {"month", {2024, 3, 31}, "2024-02-01..2024-02-29", "2024-01-01..2024-01-31", "January 2024"},
      {"2024-03", {2026, 12, 13}, "2024-03-01..2024-03-31", "2024-02-01..2024-02-29", "February 2024"},
      {"2023-03", {2026, 12, 13}, "2023-03-01..2023-03-31", "2023-02-01..2023-02-28", "February 2023"},
      {"2026-12-01..2026-12-01", {2026, 12, 13}, "2026-12-01", "2026-11-30", "2026-11-30"},  // one day
      {"2026-11-28..2026-12-02", {2026, 12, 13}, "2026-11-28..2026-12-02", "2026-11-23..2026-11-27",
       "2026-11-23..2026-11-27"},
      // A range that happens to be a month is compared as a range.
      {"2026-11-01..2026-11-30", {2026, 12, 13}, "2026-11-01..2026-11-30", "2026-10-02..2026-10-31",
       "2026-10-02..2026-10-31"},
      {"2026-12-02..2026-12-01", {2026, 12, 13}, nullptr, nullptr, nullptr},  // ends before it begins
      {"2026-02-29..2026-03-01", {2026, 12, 13}, nullptr, nullptr, nullptr},  // no such day
      {"2026-13", {2026, 12, 13}, nullptr, nullptr, nullptr},
      {"Week", {2026, 12, 13}, nullptr, nullptr, nullptr},
      {"2026-12-01..", {2026, 12, 13}, nullptr, nullptr, nullptr},
      {"", {2026, 12, 13}, nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.period);
    Status why;
    const std::optional<Period> period = PeriodOf(c.period, c.today, &why);
    // A refused period has to name the option in its reason, and there are no days to compare
    // after that.
    if (!c.days) {
      EXPECT_FALSE(period);
      EXPECT_NE(why.reason().find("--period"), std::string::npos) << why.reason();
      continue;
    }
    // ASSERT ends the test here on an empty period, since the lines below dereference it.
    ASSERT_TRUE(period) << why.reason();
    EXPECT_EQ(RangeText(period->days), c.days);
    EXPECT_EQ(RangeText(period->before), c.before);
    EXPECT_EQ(period->before_name, c.before_name);
    // Whatever the kind of period, the one before it ends on the day before it begins, with no gap
    // or overlap.
    EXPECT_EQ(AddDays(period->before.last, 1), period->days.first);
  }
}

TEST(DateText, MonthAbbreviationDayAndYear) {
  Regional english = Regional::English();
  EXPECT_EQ(DateText(english, {2017, 3, 1}), "Mar 01 2017");
  EXPECT_EQ(DateText(english, {12, 12, 9}), "Dec 09 0012");
  Regional other = english;
  // The month names are indexed from 0, so March is entry 2. The replacement is longer than three
  // letters and must be written whole.
  other.short_months[2] = "mars";
  EXPECT_EQ(DateText(other, {2017, 3, 1}), "mars 01 2017");
}

TEST(ShortDateTime, PatternLettersSeparatorsAndMidnight) {
  Regional r = Regional::English();
  r.short_date_pattern = "mm/dd/yy";
  LocalTime ten{{2017, 3, 1}, 10, 0, 0};
  EXPECT_EQ(ShortDateTimeText(r, ten), "03/01/17 10:00:00");
  // At exactly midnight the time is left out; one second later it is written in full.
  EXPECT_EQ(ShortDateTimeText(r, LocalTime{{2017, 3, 1}, 0, 0, 0}), "03/01/17");
  EXPECT_EQ(ShortDateTimeText(r, LocalTime{{2017, 3, 1}, 0, 0, 1}), "03/01/17 00:00:01");

  r.short_date_pattern = "dd.mm.yyyy";
  r.date_separator = ".";
  r.time_separator = ".";
  // Only the hour loses its leading zero: 9:05:07 becomes "9.05.07", with minutes and seconds
  // still in two digits.
  r.hour_leading_zero = false;
  EXPECT_EQ(ShortDateTimeText(r, LocalTime{{2017, 3, 1}, 9, 5, 7}), "01.03.2017 9.05.07");

  // Single d and m are written without a leading zero, while y still gives two digits. The quoted
  // text is copied without its quotes, and each "/" becomes the date separator.
  r.short_date_pattern = "m/d/y 'at' ddd, MMMM x";  // quotes, names, other letters upper-cased
  r.date_separator = "-";
  EXPECT_EQ(ShortDateTimeText(r, LocalTime{{2017, 3, 1}, 0, 0, 0}), "3-1-17 at Wed, March X");
}

}  // namespace
}  // namespace vk
