#include "logscan/days.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logscan/line_scan.h"
#include "logscan/logscan.h"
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

// Names as the lists would hold them: only how many bytes each list has.
struct Names : NameSink {
  void Add(NameList list, std::string_view name) override { bytes[static_cast<int>(list)] += name.size() + 2; }
  uint64_t Written(NameList list) const override { return bytes[static_cast<int>(list)]; }
  uint64_t bytes[4] = {};
};

std::string Start(const char* date) { return std::string("------------------ MUTIL v1.12 A48 Xxx, ") + date; }
const std::string kImport = "+ 2017 Import #1 to A";
const std::string kExport = "+ 2017 Export B #1 to 1:2/3";
const std::string kDupe = "+ 2017 Duplicate message found in C";

struct Day {
  const char* date;
  int64_t sessions, imports, exports, duplicates;
  uint64_t first_incoming_name;  // how many incoming names came before the day
};

// The days of `lines` as the log scan finds them for 1 March 2017, at each
// processor level, the log handed to the scan in one piece.
TEST(Days, OneDayPerSessionStartOfALaterDay) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::vector<Day> days;
  };
  // A session line whose date stands at the 41st character, with an import
  // before " MUTIL ": the import is the new day's.
  const std::string mixed = "+ x Import #1 to AB " + std::string(20, '.') + "Mar 02 2017 MUTIL x";
  const Case cases[] = {
      {"the target day's second session", {Start("Mar 01 2017"), kImport, Start("Mar 01 2017"), kImport},
       {{"2017-03-01", 2, 2, 0, 0, 0}}},
      {"the next day", {Start("Mar 01 2017"), kImport, Start("Mar 02 2017"), kExport, kDupe, kImport},
       {{"2017-03-01", 1, 1, 0, 0, 0}, {"2017-03-02", 1, 1, 1, 1, 1}}},
      {"a clock set back", {Start("Mar 01 2017"), kImport, Start("Mar 02 2017"), kImport, Start("Feb 27 2017"), kImport},
       {{"2017-03-01", 1, 1, 0, 0, 0}, {"2017-03-02", 2, 2, 0, 0, 1}}},
      {"a day without sessions", {Start("Mar 01 2017"), kImport, Start("Mar 03 2017"), kExport},
       {{"2017-03-01", 1, 1, 0, 0, 0}, {"2017-03-03", 1, 0, 1, 0, 1}}},
      {"a longer version word: no date at its place",
       {Start("Mar 01 2017"), kImport, "------------------ MUTIL v1.12b A48 Thu, Mar 02 2017", kImport},
       {{"2017-03-01", 1, 2, 0, 0, 0}}},
      {"a day the calendar lacks", {Start("Mar 01 2017"), kImport, Start("Feb 30 2017"), kImport},
       {{"2017-03-01", 1, 2, 0, 0, 0}}},
      {"lines before the target day's start", {kImport, Start("Feb 28 2017"), kImport, Start("Mar 01 2017"), kImport},
       {{"2017-03-01", 1, 1, 0, 0, 0}}},
      {"markers before MUTIL in a session line", {Start("Mar 01 2017"), kImport, mixed, kExport},
       {{"2017-03-01", 1, 1, 0, 0, 0}, {"2017-03-02", 1, 1, 1, 0, 1}}},
      {"no session of the day", {Start("Feb 28 2017"), kImport}, {}},
      // The line ends before the 41st character; a date stands where the
      // next line would put it, and is not this line's.
      {"a session line too short for a date",
       {Start("Mar 01 2017"), kImport, "------------------ MUTIL v1.12 A48 ", "d, Mar 02 2017", kImport},
       {{"2017-03-01", 1, 2, 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = test::CrLf(c.lines);
    for (SimdLevel level : UsableLevels()) {
      SCOPED_TRACE(LevelName(level));
      std::vector<DayFigures> days;
      DayTracker tracker(days);
      ScanCounts counts;
      Names names;
      const size_t start = FindSessionStart(text, "Mar 01 2017");
      if (start != std::string::npos) {
        tracker.Open(CivilDate{2017, 3, 1}, ScanPosition{});
        ScanLinesAt(level, std::string_view(text).substr(start), counts, names, &tracker);
      }
      ScanPosition end{counts};
      for (int k = 0; k < 3; ++k) end.list_bytes[k] = names.Written(static_cast<NameList>(k));
      tracker.Finish(end);
      EXPECT_EQ(days.size(), c.days.size());
      ScanCounts sum;
      for (size_t d = 0; d < days.size() && d < c.days.size(); ++d) {
        const Day& want = c.days[d];
        char date[16];
        std::snprintf(date, sizeof date, "%04lld-%02d-%02d", static_cast<long long>(days[d].date.year),
                      days[d].date.month, days[d].date.day);
        EXPECT_EQ(date, std::string(want.date)) << d;
        EXPECT_EQ(days[d].sessions, want.sessions) << d;
        EXPECT_EQ(days[d].counts.imports, want.imports) << d;
        EXPECT_EQ(days[d].counts.exports, want.exports) << d;
        EXPECT_EQ(days[d].counts.duplicates, want.duplicates) << d;
        EXPECT_EQ(days[d].first_byte[0], want.first_incoming_name * 3) << d;  // each name "A" and CR LF
        sum.imports += days[d].counts.imports;
        sum.exports += days[d].counts.exports;
        sum.duplicates += days[d].counts.duplicates;
      }
      // The days add up to the run's totals.
      if (!days.empty()) {
        EXPECT_EQ(sum.imports, counts.imports);
        EXPECT_EQ(sum.exports, counts.exports);
        EXPECT_EQ(sum.duplicates, counts.duplicates);
      }
    }
  }
}

}  // namespace
}  // namespace vk
