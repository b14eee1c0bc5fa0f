// What the page says of the history, read from the page the reader gets:
// the recorded days' chart, each echo's line and its figure, the quiet and
// the new echoes, held against rows planted in the history.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "../e2e/e2e_util.h"

namespace vk::test {
namespace {

// One row of echo_days, planted before the run.
struct Planted {
  const char* date;
  const char* echo;
  int incoming, outgoing;
};

std::string Sql(const std::string& query) { return Sqlite("history.db", query); }

// Plants the rows, each day's row the sum of its echoes'.
void Plant(const std::vector<Planted>& rows) {
  std::string sql = "BEGIN;";
  for (const Planted& r : rows) {
    sql += "INSERT INTO echo_days VALUES('" + std::string(r.date) + "','" + r.echo + "'," +
           std::to_string(r.incoming) + "," + std::to_string(r.outgoing) + ",0);";
  }
  sql += "INSERT OR REPLACE INTO days SELECT date, 1, SUM(incoming), SUM(outgoing), 0, 0, '2017-03-01T00:00:00', 0, NULL "
         "FROM echo_days GROUP BY date;COMMIT;";
  ASSERT_EQ(Sql(sql), "");
}

// Every match of `pattern`'s first group in `text`.
std::vector<std::string> All(const std::string& text, const std::string& pattern) {
  std::vector<std::string> found;
  const std::regex re(pattern);
  for (auto m = std::sregex_iterator(text.begin(), text.end(), re); m != std::sregex_iterator(); ++m) {
    found.push_back((*m)[1]);
  }
  return found;
}

// An echo of a list of quiet or new echoes.
const std::string kListed = "<li><span class=\"name\" title=\"[A-Z]+\">([A-Z]+)</span>";

// The part of the page from `from` to the next "</section>".
std::string Section(const std::string& page, const std::string& from) {
  const size_t at = page.find(from);
  return at == std::string::npos ? "" : page.substr(at, page.find("</section>", at) - at);
}

// A history of 39 recorded days before the run's day (2016-06-01, then
// 2017-01-20 to 2017-02-28 less 14 and 15 February), the run's day
// 2017-03-01 recorded by the run: the last 30 calendar days run from
// 2017-01-31 to 2017-03-01, two of them missing and shown as gaps.
TEST(PageHistory, WhatThePageSaysOfTheHistory) {
  TempDir dir;
  WriteFile("logs/mutil.log", CrLf({kSessionStart, ImportLine("OLDNEW"), ImportLine("FRESH"),
                                    ImportLine("FIRSTDAY"), ExportLine("OUTONLY"), ImportLine("BIGOUT"),
                                    ExportLine("BIGOUT"), ExportLine("BIGOUT"), ExportLine("BIGOUT")}));
  ASSERT_EQ(RunVeskarune(dir.path(), {"--history", "history.db", "0", "My", "BBS"}).exit_status, 0);
  std::vector<Planted> rows = {
      {"2016-06-01", "OLDNEW", 5, 0},    // seen long ago and today: neither quiet nor new
      {"2016-06-01", "OLDONLY", 3, 0},   // seen long ago only: quiet
      {"2017-01-30", "BEFORE", 2, 0},    // last seen the day before the window: quiet
      {"2017-01-31", "EDGE", 2, 0},      // last seen on the window's first day: not quiet
      {"2017-01-31", "FIRSTDAY", 7, 0},  // the window's first day counts in its line
      {"2017-02-10", "OUTONLY", 0, 4},   // outgoing only: its line is not flat
  };
  std::vector<std::string> dates;
  for (int day = 20; day <= 31 + 28; ++day) {
    const int month = day <= 31 ? 1 : 2, dom = day <= 31 ? day : day - 31;
    char date[16];
    std::snprintf(date, sizeof date, "2017-%02d-%02d", month, dom);
    dates.push_back(date);
  }
  for (const std::string& date : dates) {
    if (date != "2017-02-14" && date != "2017-02-15") rows.push_back({date.c_str(), "DAILY", 1, 0});
  }
  Plant(rows);
  RunResult run = RunVeskarune(dir.path(), {"--history", "history.db", "--html", "page.html", "0", "My", "BBS"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  const std::string page = ReadFile("page.html");

  // The days' chart: the last 30 calendar days, oldest first, the missing
  // ones in their places as gaps and named under the chart.
  const std::string chart = Section(page, "<h2 id=\"recent\">");
  EXPECT_NE(chart.find(">The last 30 days</h2>"), std::string::npos) << chart;
  const std::vector<std::string> columns = All(chart, "<g class=\"column[a-z ]*\"><title>([0-9-]+):");
  ASSERT_EQ(columns.size(), 30u);
  EXPECT_EQ(columns.front(), "2017-01-31");
  EXPECT_EQ(columns.back(), "2017-03-01");
  EXPECT_EQ(All(chart, "<g class=\"column missing\"><title>([0-9-]+): not recorded</title><rect class=\"gap\""),
            (std::vector<std::string>{"2017-02-14", "2017-02-15"}));
  EXPECT_NE(chart.find("Not in the history: <time datetime=\"2017-02-14\">2017-02-14</time>..<time "
                       "datetime=\"2017-02-15\">2017-02-15</time>."),
            std::string::npos)
      << chart;

  // Each echo's line: as many points as days, and the figure beside it the
  // echo's incoming and outgoing messages in the window, from the history.
  std::map<std::string, std::string> expected;
  for (const std::string& row :
       All(Sql("SELECT echo || ':' || SUM(incoming + outgoing) FROM echo_days WHERE date >= '2017-01-31' "
               "GROUP BY echo"),
           "([^\\n]+)\\n")) {
    expected[row.substr(0, row.find(':'))] = row.substr(row.find(':') + 1);
  }
  // A line breaks at the missing days: 28 points in two pieces.
  const std::regex spark("aria-label=\"([A-Z]+): ([0-9]+) messages in the last 30 days\">((<polyline "
                         "points=\"[^\"]*\"/>)*)</svg>");
  std::map<std::string, std::string> shown;
  for (auto m = std::sregex_iterator(page.begin(), page.end(), spark); m != std::sregex_iterator(); ++m) {
    shown[(*m)[1]] = (*m)[2];
    const std::string lines = (*m)[3];
    EXPECT_EQ(All(lines, "(<polyline)").size(), 2u) << (*m)[1];
    EXPECT_EQ(All(lines, "([0-9.]+,[0-9.]+)").size(), 28u) << (*m)[1];
  }
  EXPECT_EQ(shown.size(), 5u);  // one per echo of the run's day
  for (const auto& [echo, figure] : shown) EXPECT_EQ(figure, expected[echo]) << echo;
  EXPECT_EQ(shown["OUTONLY"], "5");
  EXPECT_EQ(shown["FIRSTDAY"], "8");

  // Quiet: traffic in the history, none in the 30 calendar days; new: first
  // seen on the run's day.
  const std::string quiet = Section(page, "<h2 id=\"quiet\">");
  EXPECT_EQ(All(quiet, kListed), (std::vector<std::string>{"BEFORE", "OLDONLY"}));
  EXPECT_NE(quiet.find("OLDONLY</span> <span class=\"more\">(last <time datetime=\"2016-06-01\">"),
            std::string::npos);
  const std::string fresh = Section(page, "<h2 id=\"new\">");
  EXPECT_EQ(All(fresh, kListed), (std::vector<std::string>{"BIGOUT", "FRESH"}));

  // The busiest echoes' bars: the longest, incoming and outgoing together,
  // spans the bars' length, and none runs past it; each bar's figure is its
  // echo's incoming and outgoing messages.
  const std::string busiest = Section(page, "<h2 id=\"busiest\">");
  const std::regex figure("<span class=\"figure\">([0-9]+)[^\n]*?<title>([A-Z]+): ([0-9]+) incoming, ([0-9]+) "
                          "outgoing[^<]*</title>");
  size_t figures = 0;
  for (auto m = std::sregex_iterator(busiest.begin(), busiest.end(), figure); m != std::sregex_iterator(); ++m) {
    EXPECT_EQ(std::stoi((*m)[1]), std::stoi((*m)[3]) + std::stoi((*m)[4])) << (*m)[2];
    ++figures;
  }
  EXPECT_EQ(figures, 5u);
  const std::regex bar("<rect class=\"in\"[^>]* width=\"([0-9.]+)\"[^>]*/><rect class=\"out\"[^>]* width=\"([0-9.]+)\"");
  double longest = 0;
  for (auto m = std::sregex_iterator(busiest.begin(), busiest.end(), bar); m != std::sregex_iterator(); ++m) {
    longest = std::max(longest, std::stod((*m)[1]) + std::stod((*m)[2]));
  }
  EXPECT_DOUBLE_EQ(longest, 1000.0);
}

// A run the history could not record (it has a second name): the echoes
// the history lacks are still new, one of duplicates alone too; those it
// has are not.
TEST(PageHistory, EchoesOfARunNotRecordedAreNew) {
  TempDir dir;
  WriteFile("logs/mutil.log", CrLf({kSessionStart, ImportLine("OLD")}));
  ASSERT_EQ(RunVeskarune(dir.path(), {"--history", "history.db", "0", "My", "BBS"}).exit_status, 0);
  // OLD is old; MIDDLE, first heard of on the run's day, is in the history.
  Sql("UPDATE echo_days SET date = '2017-02-20'; UPDATE days SET date = '2017-02-20';"
      "INSERT INTO echo_days VALUES('2017-03-01', 'MIDDLE', 1, 0, 0)");
  WriteFile("logs/mutil.log", CrLf({kSessionStart, ImportLine("OLD"), ImportLine("ZED"), ImportLine("FRESH"),
                                    ImportLine("AARDVARK"), DupeLine("DUPED")}));
  std::filesystem::create_hard_link("history.db", "backup.db");
  RunResult run = RunVeskarune(dir.path(), {"--history", "history.db", "--html", "page.html", "0", "My", "BBS"});
  EXPECT_EQ(run.exit_status, 1);
  const std::string page = ReadFile("page.html");
  EXPECT_EQ(All(Section(page, "<h2 id=\"new\">"), kListed),
            (std::vector<std::string>{"AARDVARK", "DUPED", "FRESH", "MIDDLE", "ZED"}));
}

// A history whose days all lie before the page's 30 days, and a run that
// records nothing: the page shows no window of days (no gaps, no list of
// days "not in the history") and calls no echo quiet.
TEST(PageHistory, AHistoryWithNoDayInTheWindowShowsNone) {
  TempDir dir;
  WriteFile("logs/mutil.log", CrLf({kSessionStart, ImportLine("A")}));
  ASSERT_EQ(RunVeskarune(dir.path(), {"--history", "history.db", "0", "My", "BBS"}).exit_status, 0);
  Sql("UPDATE echo_days SET date = '2016-01-01'; UPDATE days SET date = '2016-01-01'");
  std::filesystem::create_directory("logread1.txt");  // the run is not complete: nothing is recorded
  RunResult run = RunVeskarune(dir.path(), {"--history", "history.db", "--html", "page.html", "0", "My", "BBS"});
  EXPECT_EQ(run.exit_status, 1);
  const std::string page = ReadFile("page.html");
  EXPECT_EQ(page.find("<h2 id=\"recent\">"), std::string::npos);
  EXPECT_EQ(page.find("<h2 id=\"months\">"), std::string::npos);
  EXPECT_EQ(page.find("Not in the history"), std::string::npos);
  EXPECT_EQ(page.find("<h2 id=\"quiet\">"), std::string::npos);
  EXPECT_EQ(Sql("SELECT date FROM days"), "2016-01-01\n");
}

// A history that cannot be read is said so on the page, beside the run's
// own figures, and nothing is drawn from it.
TEST(PageHistory, AHistoryThatCannotBeReadIsSaidSo) {
  TempDir dir;
  WriteFile("logs/mutil.log", CrLf({kSessionStart, ImportLine("A")}));
  WriteFile("history.db", std::string(4096, 'x'));
  RunResult run = RunVeskarune(dir.path(), {"--history", "history.db", "--html", "page.html", "0", "My", "BBS"});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_NE(run.err.find("history.db"), std::string::npos) << run.err;
  const std::string page = ReadFile("page.html");
  EXPECT_NE(page.find("<p class=\"note\">The history could not be read: file is not a database.</p>"),
            std::string::npos);
  EXPECT_EQ(All(page, "<th scope=\"row\"><span class=\"name\" title=\"([A-Z]+)\">"), std::vector<std::string>{"A"});
  EXPECT_EQ(page.find("<h2 id=\"recent\">"), std::string::npos);
  EXPECT_EQ(page.find("<h2 id=\"new\">"), std::string::npos);
}

// A fresh history begins with the run's day: no echo can be told new yet
// (the page says why), none is quiet.
TEST(PageHistory, AFreshHistoryTellsNoEchoNew) {
  TempDir dir;
  WriteFile("logs/mutil.log", CrLf({kSessionStart, ImportLine("A"), ExportLine("B")}));
  RunResult run = RunVeskarune(dir.path(), {"--history", "history.db", "--html", "page.html", "0", "My", "BBS"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  const std::string page = ReadFile("page.html");
  EXPECT_EQ(All(Section(page, "<h2 id=\"new\">"), kListed), std::vector<std::string>{});
  EXPECT_NE(Section(page, "<h2 id=\"new\">").find("The history begins in this period"), std::string::npos);
  EXPECT_EQ(All(Section(page, "<h2 id=\"quiet\">"), kListed), std::vector<std::string>{});
}

// A history written by hand for the period pages, read on 2026-12-13: an
// echo quiet since October; the week of 2026-11-29 whole, its traffic on
// 30 November; the week of 2026-12-06 with 8, 10 and 11 December missing,
// a new echo and one of duplicates alone, first heard of on its last day.
const std::string kPeriodPageHistory =
    kVersionOneSchema +
    "INSERT INTO meta VALUES('bbs', 'Quiet Harbour BBS');"
    "INSERT INTO days VALUES('2026-10-01', 1, 3, 0, 0, 0, 'x'),"
    " ('2026-11-29', 1, 0, 0, 0, 0, 'x'), ('2026-11-30', 1, 10, 5, 1, 0, 'x'), ('2026-12-01', 1, 0, 0, 0, 0, 'x'),"
    " ('2026-12-02', 1, 0, 0, 0, 2, 'x'), ('2026-12-03', 1, 0, 0, 0, 0, 'x'), ('2026-12-04', 1, 0, 0, 0, 0, 'x'),"
    " ('2026-12-05', 1, 0, 0, 0, 0, 'x'), ('2026-12-06', 1, 15, 5, 0, 1, 'x'), ('2026-12-07', 1, 15, 5, 2, 0, 'x'),"
    " ('2026-12-09', 1, 40, 20, 0, 0, 'x'), ('2026-12-12', 1, 5, 0, 3, 0, 'x');"
    "INSERT INTO echo_days VALUES('2026-10-01', 'OLDQUIET', 3, 0, 0), ('2026-11-30', 'GENERAL', 10, 5, 1),"
    " ('2026-12-06', 'GENERAL', 15, 5, 0), ('2026-12-07', 'GENERAL', 15, 5, 2), ('2026-12-09', 'NEWECHO', 40, 20, 0),"
    " ('2026-12-12', 'GENERAL', 5, 0, 0), ('2026-12-12', 'DUPESONLY', 0, 0, 3);";

// A date as the page's header gives it.
std::string TimeTag(const std::string& date) { return "<time datetime=\"" + date + "\">" + date + "</time>"; }

// What a period page says of its period: which it is and how many of its
// days are recorded, its totals against the period before, the months it
// touches outlined among the last twelve, a chart of its days when it has
// several, and the quiet and the new echoes by the report's --quiet-days.
TEST(PeriodPage, SaysWhichPeriodItIsAndWhatItHeld) {
  struct Case {
    const char* what;
    std::vector<std::string> period;  // --period and what follows it
    int status;
    std::string first, last, said;  // the header: its days, then what it says after them
    std::vector<std::string> stressed, quiet, fresh;
    std::vector<std::string> present, absent;
  };
  const Case cases[] = {
      {"a week",
       {"week"},
       0,
       "2026-12-06",
       "2026-12-12",
       " (week): 4 of 7 days recorded",
       {"December 2026"},
       {"OLDQUIET"},
       {"DUPESONLY", "NEWECHO"},
       {"<li>Incoming <b>75</b><span class=\"change\">+65 (+650 %)</span></li>",
        "<li>Outgoing <b>30</b><span class=\"change\">+25 (+500 %)</span></li>",
        "<li>Duplicates <b>5</b><span class=\"change\">+4 (+400 %)</span></li>",
        "<li>Unknown files <b>1</b><span class=\"change\">-1 (-50 %)</span></li>",
        "<p class=\"more\">Change: against 2026-11-29..2026-12-05.</p>", "<h2 id=\"days\">Each day</h2>",
        "<p>Traffic in the history, none in the last 30 days:</p>"},
       {"No session"}},
      {"a month, against a month before of one day",
       {"2026-11"},
       0,
       "2026-11-01",
       "2026-11-30",
       " (2026-11): 2 of 30 days recorded",
       {"November 2026"},
       {"OLDQUIET"},
       {"GENERAL"},
       {"<li>Outgoing <b>5</b></li>", "<p class=\"more\">Change: n/a, October 2026: 1 of 31 days recorded.</p>"},
       {"<span class=\"change\">"}},
      {"a range across two months names itself in its days",
       {"2026-11-29..2026-12-05"},
       0,
       "2026-11-29",
       "2026-12-05",
       ": 7 of 7 days recorded",
       {"November 2026", "December 2026"},
       {"OLDQUIET"},
       {"GENERAL"},
       {"<h2 id=\"days\">Each day</h2>"},
       {"(2026-11-29"}},
      {"a range that ends on a month's first day outlines that month too",
       {"2026-11-25..2026-12-01"},
       0,
       "2026-11-25",
       "2026-12-01",
       ": 3 of 7 days recorded",
       {"November 2026", "December 2026"},
       {"OLDQUIET"},
       {"GENERAL"},
       {},
       {}},
      {"one day has no chart of days",
       {"2026-12-09..2026-12-09"},
       0,
       "2026-12-09",
       "2026-12-09",
       ": 1 of 1 day recorded",
       {"December 2026"},
       {"OLDQUIET"},
       {"NEWECHO"},
       {"<li>Incoming <b>40</b></li>"},
       {"<h2 id=\"days\">"}},
      {"--quiet-days 72 keeps an echo last heard of 72 days before quiet",
       {"week", "--quiet-days", "72"},
       0,
       "2026-12-06",
       "2026-12-12",
       " (week): 4 of 7 days recorded",
       {"December 2026"},
       {"OLDQUIET"},
       {"DUPESONLY", "NEWECHO"},
       {"<p>Traffic in the history, none in the last 72 days:</p>"},
       {}},
      {"--quiet-days 73 leaves none quiet",
       {"week", "--quiet-days=73"},
       0,
       "2026-12-06",
       "2026-12-12",
       " (week): 4 of 7 days recorded",
       {"December 2026"},
       {},
       {"DUPESONLY", "NEWECHO"},
       {"<p>Every echo of the history had traffic in the last 73 days.</p>"},
       {}},
      // The history holds no day of it: the report fails, and its page,
      // written all the same, tells no missing session of a night.
      {"a month the history holds no day of",
       {"2025-06"},
       1,
       "2025-06-01",
       "2025-06-30",
       " (2025-06): 0 of 30 days recorded",
       {"June 2025"},
       {},
       {},
       {"<li>Incoming <b>0</b></li>"},
       {"No session", "was found in the log"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    ASSERT_EQ(Sqlite("history.db", kPeriodPageHistory), "");
    std::vector<std::string> args = {"--history", "history.db", "--html", "page.html", "--period"};
    args.insert(args.end(), c.period.begin(), c.period.end());
    const RunResult run = RunVeskarune(dir.path(), args, "2026-12-13 10:00:00");
    EXPECT_EQ(run.exit_status, c.status) << run.err;
    const std::string page = ReadFile("page.html");
    EXPECT_EQ(
        All(page, "<p class=\"period\">(.*?)\\. Made "),
        std::vector<std::string>{"Echomail traffic from " + TimeTag(c.first) + " to " + TimeTag(c.last) + c.said});
    EXPECT_EQ(All(Section(page, "<h2 id=\"months\">"), " stressed\"><title>([A-Za-z]+ [0-9]+):"), c.stressed);
    EXPECT_EQ(All(Section(page, "<h2 id=\"quiet\">"), kListed), c.quiet);
    EXPECT_EQ(All(Section(page, "<h2 id=\"new\">"), kListed), c.fresh);
    for (const std::string& text : c.present) EXPECT_NE(page.find(text), std::string::npos) << text;
    for (const std::string& text : c.absent) EXPECT_EQ(page.find(text), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace vk::test

namespace vk::test {
namespace {

// A history reached through a symbolic link is read as it is recorded:
// the page shows what the run just recorded into the file the link names.
TEST(PageHistory, AHistoryBehindALinkIsReadAsItIsRecorded) {
  VK_NOT_FOR_THE_WINDOWS_PROGRAM("a Linux symbolic link, which wine shows a Windows program as the file itself");
  TempDir dir;
  std::filesystem::create_directory("store");
  std::filesystem::create_symlink("store/history.db", "history.db");
  WriteFile("logs/mutil.log", CrLf({kSessionStart, ImportLine("A")}));
  ASSERT_EQ(RunVeskarune(dir.path(), {"--history", "history.db", "0", "My", "BBS"}).exit_status, 0);
  RunResult run = RunVeskarune(dir.path(), {"--history", "history.db", "--html", "page.html", "0", "My", "BBS"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  const std::string page = ReadFile("page.html");
  EXPECT_EQ(page.find("could not be read"), std::string::npos);
  EXPECT_NE(page.find(">The last 30 days</h2>"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_symlink("history.db"));
}

}  // namespace
}  // namespace vk::test
