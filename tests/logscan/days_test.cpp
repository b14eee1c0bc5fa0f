#include "logscan/days.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "logscan/counting_scan.h"
#include "logscan/line_scan.h"
#include "logscan/logscan.h"
#include "names_seen.h"
#include "test_util.h"

namespace vk {
namespace {

TEST(SessionDate, EnglishMonthsAndDaysOfTheCalendar) {
  struct Case {
    const char* text;
    bool valid;
    CivilDate date;
  };
  const Case cases[] = {
      {"Mar 01 2017", true, {2017, 3, 1}},  {"Dec 31 9999", true, {9999, 12, 31}},
      {"Feb 29 2016", true, {2016, 2, 29}}, {"Feb 29 2017", false, {}},
      {"Apr 31 2017", false, {}},           {"Mar 00 2017", false, {}},
      {"mar 01 2017", false, {}},           {"Mrz 01 2017", false, {}},
      {"Mar  1 2017", false, {}},           {"Mar 01 17  ", false, {}},
      {"Mar 01 0000", false, {}},           {"Mar-01-2017", false, {}},
      {"Mar 01 201", false, {}},            {"Mar 01 2017 and more", true, {2017, 3, 1}},
  };
  for (const Case& c : cases) {
    const std::optional<CivilDate> date = SessionDate(c.text);
    EXPECT_EQ(date.has_value(), c.valid) << c.text;
    if (date && c.valid) {
      EXPECT_EQ(date->year, c.date.year) << c.text;
      EXPECT_EQ(date->month, c.date.month) << c.text;
      EXPECT_EQ(date->day, c.date.day) << c.text;
    }
  }
}

using test::NamesSeen;

constexpr auto Start = test::SessionStart;  // short, for the tables of lines
const std::string kImport = "+ 2017 Import #1 to A";
const std::string kExport = "+ 2017 Export B #1 to 1:2/3";
const std::string kDupe = "+ 2017 Duplicate message found in C";

struct Day {
  const char* date;
  int64_t sessions, imports, exports, duplicates;
  uint64_t first_incoming_name;  // how many incoming names came before the day
  DayUse use = DayUse::kReported;
};

std::string DateOf(const DayOfRun& day) {
  char date[16];
  std::snprintf(date, sizeof date, "%04lld-%02d-%02d", static_cast<long long>(day.figures.date.year), day.figures.date.month,
                day.figures.date.day);
  return date;
}

// The days of `lines` as the log scan finds them for 1 March 2017 (today
// 5 March unless a case says otherwise), at each processor level, the log
// handed to the scan in one piece; with `fill_from`, the days from it on
// are counted too.
TEST(Days, OneDayPerSessionStartOfALaterDay) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::vector<Day> days;
    std::optional<CivilDate> fill_from = std::nullopt;
    CivilDate today = {2017, 3, 5};
    const char* ahead = nullptr;  // the first session start after today, and the day it counted in
  };
  // A session line whose date stands at the 41st character, with an import
  // before " MUTIL ": the import is the new day's.
  const std::string mixed = "+ x Import #1 to AB " + std::string(20, '.') + "Mar 02 2017 MUTIL x";
  constexpr DayUse kFill = DayUse::kFillsGap, kNone = DayUse::kUncounted;
  const Case cases[] = {
      {"the chosen day's second session",
       {Start("Mar 01 2017"), kImport, Start("Mar 01 2017"), kImport},
       {{"2017-03-01", 2, 2, 0, 0, 0}}},
      {"the next day",
       {Start("Mar 01 2017"), kImport, Start("Mar 02 2017"), kExport, kDupe, kImport},
       {{"2017-03-01", 1, 1, 0, 0, 0}, {"2017-03-02", 1, 1, 1, 1, 1}}},
      {"a clock set back",
       {Start("Mar 01 2017"), kImport, Start("Mar 02 2017"), kImport, Start("Feb 27 2017"), kImport},
       {{"2017-03-01", 1, 1, 0, 0, 0}, {"2017-03-02", 2, 2, 0, 0, 1}}},
      {"a day without sessions",
       {Start("Mar 01 2017"), kImport, Start("Mar 03 2017"), kExport},
       {{"2017-03-01", 1, 1, 0, 0, 0}, {"2017-03-03", 1, 0, 1, 0, 1}}},
      {"a longer version word: no date at its place",
       {Start("Mar 01 2017"), kImport, "------------------ MUTIL v1.12b A48 Thu, Mar 02 2017", kImport},
       {{"2017-03-01", 1, 2, 0, 0, 0}}},
      {"a day the calendar lacks",
       {Start("Mar 01 2017"), kImport, Start("Feb 30 2017"), kImport},
       {{"2017-03-01", 1, 2, 0, 0, 0}}},
      {"lines before the chosen day's start",
       {kImport, Start("Feb 28 2017"), kImport, Start("Mar 01 2017"), kImport},
       {{"2017-03-01", 1, 1, 0, 0, 0}}},
      {"markers before MUTIL in a session line",
       {Start("Mar 01 2017"), kImport, mixed, kExport},
       {{"2017-03-01", 1, 1, 0, 0, 0}, {"2017-03-02", 1, 1, 1, 0, 1}}},
      {"no session of the day", {Start("Feb 28 2017"), kImport}, {}},
      // The line ends before the 41st character; a date stands where the
      // next line would put it, and is not this line's.
      {"a session line too short for a date",
       {Start("Mar 01 2017"), kImport, "------------------ MUTIL v1.12 A48 ", "d, Mar 02 2017", kImport},
       {{"2017-03-01", 1, 2, 0, 0, 0}}},
      // A day after today opens no day: its lines are the open day's.
      {"a session dated a year ahead",
       {Start("Mar 01 2017"), kImport, Start("Mar 01 2018"), kImport, Start("Mar 02 2017"), kImport},
       {{"2017-03-01", 2, 2, 0, 0, 0}, {"2017-03-02", 1, 1, 0, 0, 2}},
       std::nullopt,
       {2017, 3, 5},
       "Mar 01 2018 in 2017-03-01"},
      {"today is the last day a session opens",
       {Start("Mar 01 2017"), kImport, Start("Mar 02 2017"), kImport, Start("Mar 03 2017"), kImport},
       {{"2017-03-01", 1, 1, 0, 0, 0}, {"2017-03-02", 2, 2, 0, 0, 1}},
       std::nullopt,
       {2017, 3, 2},
       "Mar 03 2017 in 2017-03-02"},
      // Days to fill: counted from the first session start of one of them.
      {"the days before the chosen day, to fill",
       {Start("Feb 26 2017"), kImport, Start("Feb 27 2017"), kImport, kExport, Start("Feb 28 2017"), kImport,
        Start("Mar 01 2017"), kImport},
       {{"2017-02-27", 1, 1, 1, 0, 0, kFill}, {"2017-02-28", 1, 1, 0, 0, 1, kFill}, {"2017-03-01", 1, 1, 0, 0, 2}},
       CivilDate{2017, 2, 27}},
      {"a day to fill the logs lack",
       {Start("Feb 28 2017"), kImport, Start("Mar 01 2017"), kDupe},
       {{"2017-02-28", 1, 1, 0, 0, 0, kFill}, {"2017-03-01", 1, 0, 0, 1, 1}},
       CivilDate{2017, 2, 20}},
      {"days to fill, the chosen day's session missing",
       {Start("Feb 28 2017"), kImport, Start("Mar 02 2017"), kImport},
       {{"2017-02-28", 1, 1, 0, 0, 0, kFill}, {"2017-03-02", 1, 1, 0, 0, 1, kNone}},
       CivilDate{2017, 2, 20}},
      // A later day before the chosen day's first start, which names a day
      // before it: a clock set ahead for a while, its lines the day's it
      // followed.
      {"a clock set ahead before the chosen day's start",
       {Start("Feb 28 2017"), kImport, Start("Mar 03 2017"), kImport, Start("Feb 28 2017"), kExport,
        Start("Mar 01 2017"), kDupe},
       {{"2017-02-28", 3, 2, 1, 0, 0, kFill}, {"2017-03-01", 1, 0, 0, 1, 2}},
       CivilDate{2017, 2, 20}},
      // Before the first day to fill: a later day that the next names a
      // day before, a clock set ahead, leaves that next day to fill.
      {"a clock set ahead before the days to fill",
       {Start("Feb 25 2017"), kImport, Start("Mar 04 2017"), kImport, Start("Feb 27 2017"), kImport,
        Start("Mar 01 2017"), kImport},
       {{"2017-02-27", 1, 1, 0, 0, 0, kFill}, {"2017-03-01", 1, 1, 0, 0, 1}},
       CivilDate{2017, 2, 27}},
      {"a clock set ahead while filling",
       {Start("Feb 26 2017"), kImport, Start("Feb 28 2017"), kImport, Start("Feb 27 2017"), kImport,
        Start("Mar 01 2017"), kImport},
       {{"2017-02-26", 2, 2, 0, 0, 0, kFill}, {"2017-02-27", 1, 1, 0, 0, 2, kFill}, {"2017-03-01", 1, 1, 0, 0, 3}},
       CivilDate{2017, 2, 26}},
      // Headed the chosen day, counted the night after in its own day: on
      // a later night the days after it show it a slip, and only the target
      // day's own sessions are its (the report still begins at the first).
      {"the chosen day's date on a session of an earlier day",
       {Start("Feb 24 2017"), kImport, Start("Mar 01 2017"), kImport, kImport, Start("Feb 25 2017"), kImport,
        Start("Feb 26 2017"), kImport, Start("Mar 01 2017"), kImport, kExport},
       {{"2017-03-01", 1, 2, 0, 0, 0, kNone},
        {"2017-02-25", 1, 1, 0, 0, 2, kNone},
        {"2017-02-26", 1, 1, 0, 0, 3, kNone},
        {"2017-03-01", 1, 1, 1, 0, 4}},
       std::nullopt,
       {2017, 3, 2}},
      // The report's lines begin inside a day to fill: the day in two
      // stretches, the first not the report's.
      {"the chosen day's date on a session of a day to fill",
       {Start("Feb 27 2017"), kImport, Start("Mar 01 2017"), kImport, Start("Feb 28 2017"), kImport,
        Start("Mar 01 2017"), kImport},
       {{"2017-02-27", 1, 1, 0, 0, 0, kFill},
        {"2017-02-27", 1, 1, 0, 0, 1, kFill},
        {"2017-02-28", 1, 1, 0, 0, 2, kFill},
        {"2017-03-01", 1, 1, 0, 0, 3}},
       CivilDate{2017, 2, 27}},
      // The chosen day's date on a session headed by a clock set back:
      // the lines are the day's in progress, which began before them.
      {"the chosen day's date set back at boot",
       {Start("Feb 26 2017"), kImport, Start("Mar 02 2017"), kImport, Start("Mar 03 2017"), kImport,
        Start("Mar 01 2017"), kImport, Start("Mar 04 2017"), kImport},
       {{"2017-03-03", 1, 1, 0, 0, 0, kNone}, {"2017-03-04", 1, 1, 0, 0, 1}}},
      // A clock at boot, set back, leaves a day opened for now as it is.
      {"a clock at boot after a later day",
       {Start("Mar 01 2017"), kImport, Start("Mar 02 2017"), kImport, Start("Jan 01 1970"), kImport,
        Start("Mar 02 2017"), kImport, Start("Mar 03 2017"), kImport},
       {{"2017-03-01", 1, 1, 0, 0, 0}, {"2017-03-02", 3, 3, 0, 0, 1}, {"2017-03-03", 1, 1, 0, 0, 4}}},
      {"a clock set back while filling",
       {Start("Feb 27 2017"), kImport, Start("Feb 20 2017"), kImport, Start("Mar 01 2017"), kImport},
       {{"2017-02-27", 2, 2, 0, 0, 0, kFill}, {"2017-03-01", 1, 1, 0, 0, 2}},
       CivilDate{2017, 2, 27}},
      {"a session before the days to fill",
       {Start("Feb 26 2017"), kImport, Start("Mar 01 2017"), kImport},
       {{"2017-03-01", 1, 1, 0, 0, 0}},
       CivilDate{2017, 2, 27}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = test::CrLf(c.lines);
    for (SimdLevel level : UsableLevels()) {
      SCOPED_TRACE(LevelName(level));
      std::vector<DayOfRun> days;
      DayTracker tracker(days, DayPlan{{2017, 3, 1}, {"Mar 01 2017"}, c.today, c.fill_from});
      Totals counts;
      NamesSeen names;
      CountingScan<NamesSeen> scan(counts, names, &tracker, tracker.plan());
      ForcedLevel at_level(level);
      scan.Lines(text);
      tracker.Finish(scan.Position());
      EXPECT_EQ(days.size(), c.days.size());
      Totals sum;
      for (size_t d = 0; d < days.size() && d < c.days.size(); ++d) {
        const Day& want = c.days[d];
        EXPECT_EQ(DateOf(days[d]), std::string(want.date)) << d;
        EXPECT_EQ(days[d].use, want.use) << d;
        EXPECT_EQ(days[d].figures.sessions, want.sessions) << d;
        EXPECT_EQ(days[d].figures.totals.incoming, want.imports) << d;
        EXPECT_EQ(days[d].figures.totals.outgoing, want.exports) << d;
        EXPECT_EQ(days[d].figures.totals.duplicates, want.duplicates) << d;
        EXPECT_EQ(days[d].first_byte[0], want.first_incoming_name * 3) << d;  // each name "A" and CR LF
        sum.incoming += days[d].figures.totals.incoming;
        sum.outgoing += days[d].figures.totals.outgoing;
        sum.duplicates += days[d].figures.totals.duplicates;
      }
      // The days add up to what was counted.
      if (!days.empty()) {
        EXPECT_EQ(sum.incoming, counts.incoming);
        EXPECT_EQ(sum.outgoing, counts.outgoing);
        EXPECT_EQ(sum.duplicates, counts.duplicates);
      }
      EXPECT_EQ(scan.chosen_found(),
                std::any_of(days.begin(), days.end(), [](const DayOfRun& d) { return d.use == DayUse::kReported; }));
      // The report's lines are those from the chosen day's first start on,
      // and a stretch begins there.
      for (size_t d = 0; d < days.size() && scan.chosen_found(); ++d) {
        EXPECT_EQ(days[d].in_report, days[d].first_byte[0] >= tracker.chosen_start().list_bytes[0]) << d;
      }
      std::string ahead;
      if (tracker.ahead()) {
        ahead = tracker.ahead()->header + " in " + IsoDate(tracker.ahead()->counted_in);
      }
      EXPECT_EQ(ahead, c.ahead ? c.ahead : "");
    }
  }
}

// Where the chosen day is found by the regional month names, the later
// days of the log's session starts in those names open their days, and
// the English ones still do.
TEST(Days, RegionalMonthNamesOpenTheirDays) {
  Regional german = Regional::English();
  german.short_months = {"Jan", "Feb", "M\xc3\xa4r", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
  const SessionMonths months(german);
  EXPECT_EQ(IsoDate(*SessionDate("Okt 06 2026", months)), "2026-10-06");
  EXPECT_EQ(IsoDate(*SessionDate("Oct 06 2026", months)), "2026-10-06");
  EXPECT_FALSE(SessionDate("Okt 06 2026"));  // English alone
  EXPECT_FALSE(SessionDate("M\xc3\xa4r 06 2026", months));  // four bytes: no date text the day is found by
  const std::string text = test::CrLf({Start("Okt 05 2026"), kImport, Start("Okt 06 2026"), kImport, kImport,
                                       Start("Oct 07 2026"), kImport, Start("Dez 01 2026"), kImport});
  std::vector<DayOfRun> days;
  DayTracker tracker(days, DayPlan{{2026, 10, 5}, {"Oct 05 2026", "Okt 05 2026"}, {2026, 12, 2}, std::nullopt, months});
  Totals counts;
  NamesSeen names;
  CountingScan<NamesSeen> scan(counts, names, &tracker, tracker.plan());
  scan.Lines(text);
  tracker.Finish(scan.Position());
  std::string found;
  for (const DayOfRun& day : days) found += DateOf(day) + " " + std::to_string(day.figures.totals.incoming) + "\n";
  EXPECT_EQ(found, "2026-10-05 1\n2026-10-06 2\n2026-10-07 1\n2026-12-01 1\n");
}

}  // namespace
}  // namespace vk
