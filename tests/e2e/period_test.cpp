// The period report as a user meets it: the built binary run on a history
// written by hand, its standard output, its files and its status.
#include <gtest/gtest.h>
#include <signal.h>

#include <nlohmann/json.hpp>

#include <regex>

#include "e2e_util.h"

namespace vk::test {
namespace {

constexpr const char* kToday = "2026-12-13 10:00:00";  // the week: 2026-12-06 to 2026-12-12

// A history as the first version of the program wrote it: a week with
// three days missing, the whole week before it, an echo last heard of in
// October, and one heard of in August and again in November (not quiet).
const std::string kWeekBefore =
    "INSERT INTO days VALUES('2026-11-29', 1, 0, 0, 0, 0, 'x'), ('2026-11-30', 2, 10, 5, 1, 0, 'x'),"
    " ('2026-12-01', 1, 0, 0, 0, 0, 'x'), ('2026-12-02', 1, 0, 0, 0, 0, 'x'), ('2026-12-03', 1, 0, 0, 0, 0, 'x'),"
    " ('2026-12-04', 1, 0, 0, 0, 0, 'x'), ('2026-12-05', 1, 0, 0, 0, 0, 'x');"
    "INSERT INTO echo_days VALUES('2026-11-30', 'GENERAL', 10, 5, 1);";
const std::string kWeek =
    "INSERT INTO days VALUES('2026-12-06', 3, 20, 10, 0, 1, 'x'), ('2026-12-07', 2, 15, 5, 2, 0, 'x'),"
    " ('2026-12-09', 4, 40, 20, 0, 0, 'x'), ('2026-12-12', 1, 5, 0, 0, 0, 'x');"
    "INSERT INTO echo_days VALUES('2026-12-06', 'GENERAL', 15, 5, 0),"
    " ('2026-12-06', 'FIDO_SYSOP_DISCUSSION_AREA_WITH_A_NAME_LONGER_THAN_THIRTY', 5, 5, 0),"
    " ('2026-12-07', 'GENERAL', 15, 5, 2), ('2026-12-09', 'NEWECHO', 40, 20, 0), ('2026-12-12', 'GENERAL', 5, 0, 0);";
const std::string kEarlier =
    "INSERT INTO days VALUES('2026-10-01', 1, 3, 0, 0, 0, 'x'), ('2026-08-01', 1, 1, 0, 0, 0, 'x'),"
    " ('2026-11-20', 1, 1, 0, 0, 0, 'x');"
    "INSERT INTO echo_days VALUES('2026-10-01', 'OLD_QUIET', 3, 0, 0), ('2026-08-01', 'BACK_AGAIN', 1, 0, 0),"
    " ('2026-11-20', 'BACK_AGAIN', 1, 0, 0);";
const std::string kHistory =
    kVersionOneSchema + "INSERT INTO meta VALUES('bbs', 'Quiet Harbour BBS');" + kWeekBefore + kWeek + kEarlier;

void MakeHistory(const std::string& sql) {
  ASSERT_EQ(Sqlite("history.db", sql), "");
}

// Every line of a report is at most 79 columns.
void ExpectLinesFit(const std::string& report) {
  for (size_t at = 0, end; (end = report.find("\r\n", at)) != std::string::npos; at = end + 2) {
    EXPECT_LE(end - at, 79u) << report.substr(at, end - at);
  }
}

const std::string kWeekReport = CrLf({
    "Quiet Harbour BBS",
    "Echomail from 2026-12-06 to 2026-12-12 (week): 4 of 7 days recorded",
    "Missing days: 2026-12-08, 2026-12-10..2026-12-11",
    "Change: against 2026-11-29..2026-12-05",
    "Share: of the period's messages, incoming and outgoing together",
    "",
    "Echo                        Incoming  Outgoing   Dupes    Share          Change",
    "-------------------------- --------- --------- ------- -------- ---------------",
    "NEWECHO                           40        20       0  52.174%             new",
    "GENERAL                           35        10       2  39.130%    +30 (+200 %)",
    "FIDO_SYSOP_DISCUSSION_AREA_WITH_A_NAME_LONGER_THAN_THIRTY",
    "                                   5         5       0   8.696%             new",
    "Total                             80        35       2 100.000%   +100 (+667 %)",
    "",
    "Busiest day: 2026-12-09, 60 messages (40 incoming, 20 outgoing)",
    "Unknown inbound files: 1",
    "",
    "New echoes, first seen in the period: 2",
    "  FIDO_SYSOP_DISCUSSION_AREA_WITH_A_NAME_LONGER_THAN_THIRTY",
    "  NEWECHO",
    "Quiet echoes, traffic before but none in the last 30 days: 1",
    "  OLD_QUIET                                                     last 2026-10-01",
    "",
    "Made by Veskarune 1.00c on 2026-12-13.",
});

// The week's report, on standard output and in --text, the same bytes
// from a version 1 history (no index) and a version 2 one; the history is
// read and never changed; no report file, no lock.
TEST(PeriodReport, TheWeekOfAHandWrittenHistory) {
  for (const char* schema : {"1", "2"}) {
    SCOPED_TRACE(schema);
    TempDir dir;
    MakeHistory(kHistory +
                (schema == std::string("2") ? "CREATE INDEX echo_days_by_echo ON echo_days(echo, date);"
                                              "UPDATE meta SET value = '2' WHERE key = 'schema';"
                                            : ""));
    const std::string before = ReadFile("history.db");
    RunResult run = RunVeskarune(dir.path(),
                                 {"--history", "history.db", "--period", "week", "--text", "week.txt", "--json",
                                  "week.json", "--csv", "week.csv", "--html", "week.html"},
                                 kToday);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, kWeekReport);
    EXPECT_EQ(ReadFile("week.txt"), kWeekReport);
    ExpectLinesFit(run.out);
    EXPECT_TRUE(ReadFile("history.db") == before) << "the history changed";
    EXPECT_EQ(FilesBelow("."),
              (std::vector<std::string>{"history.db", "week.csv", "week.html", "week.json", "week.txt"}));

    // The JSON and the CSV say what the report says.
    const nlohmann::json json = nlohmann::json::parse(ReadFile("week.json"));
    EXPECT_EQ(json["bbs"], "Quiet Harbour BBS");
    EXPECT_EQ(json["first_day"], "2026-12-06");
    EXPECT_EQ(json["last_day"], "2026-12-12");
    EXPECT_EQ(json["calendar_days"], 7);
    EXPECT_EQ(json["days_recorded"], 4);
    EXPECT_EQ(json["totals"], nlohmann::json::parse(
                                  R"({"incoming": 80, "outgoing": 35, "duplicates": 2, "unknown_files": 1})"));
    EXPECT_EQ(json["before"]["totals"]["incoming"], 10);
    EXPECT_EQ(json["before"]["name"], "2026-11-29..2026-12-05");
    EXPECT_EQ(json["before"]["whole"], true);
    EXPECT_EQ(json["history_begins"], "2026-08-01");
    ASSERT_EQ(json["echoes"].size(), 3u);
    EXPECT_EQ(json["echoes"][0]["name"], "NEWECHO");
    EXPECT_EQ(json["echoes"][0]["before"], 0);
    EXPECT_EQ(json["echoes"][1]["change"], 30);
    EXPECT_EQ(json["busiest_day"], "2026-12-09");
    EXPECT_EQ(json["new_echoes"],
              nlohmann::json::array({"FIDO_SYSOP_DISCUSSION_AREA_WITH_A_NAME_LONGER_THAN_THIRTY", "NEWECHO"}));
    EXPECT_EQ(json["quiet_echoes"][0]["last_day"], "2026-10-01");
    std::string recorded;
    for (const nlohmann::json& day : json["days"]) recorded += day["recorded"].get<bool>() ? "y" : "-";
    EXPECT_EQ(recorded, "yy-y--y");
    // The page: every calendar day a column, the missing ones as gaps; the
    // totals with their change; each echo's change as the report has it.
    const std::string page = ReadFile("week.html");
    EXPECT_EQ(CommandOutput("tidy -q -e week.html 2>&1").out, "");
    size_t columns = 0, gaps = 0;
    const size_t days = page.find("<h2 id=\"days\""), days_end = page.find("</section>", days);
    for (size_t at = days; (at = page.find("<g class=\"column", at)) < days_end; ++at) {
      ++columns;
      gaps += page.compare(at, 25, "<g class=\"column missing\"") == 0;
    }
    EXPECT_EQ(columns, 7u);
    EXPECT_EQ(gaps, 3u);
    EXPECT_NE(page.find("Not in the history: <time datetime=\"2026-12-08\">2026-12-08</time>, <time "
                        "datetime=\"2026-12-10\">2026-12-10</time>..<time datetime=\"2026-12-11\">2026-12-11</time>."),
              std::string::npos);
    EXPECT_NE(page.find("<li>Incoming <b>80</b><span class=\"change\">+70 (+700 %)</span>"), std::string::npos);
    EXPECT_NE(page.find("<p class=\"more\">Change: against 2026-11-29..2026-12-05.</p>"), std::string::npos);
    EXPECT_NE(page.find("<tr><th scope=\"row\"><span class=\"name\" title=\"GENERAL\">GENERAL</span></th><td>35</td>"
                        "<td>43.750%</td><td>10</td><td>28.571%</td><td>2</td><td>+30 (+200 %)</td></tr>"),
              std::string::npos);
    EXPECT_NE(page.find("OLD_QUIET</span> <span class=\"more\">(last"), std::string::npos);
    EXPECT_EQ(ReadFile("week.csv"), CrLf({"date,echo,incoming,outgoing,duplicates",
                                          "2026-12-06,FIDO_SYSOP_DISCUSSION_AREA_WITH_A_NAME_LONGER_THAN_THIRTY,5,5,0",
                                          "2026-12-06,GENERAL,15,5,0", "2026-12-07,GENERAL,15,5,2",
                                          "2026-12-09,NEWECHO,40,20,0", "2026-12-12,GENERAL,5,0,0"}));
  }
}

// --top keeps the busiest rows and says how many more there are; the
// totals stay those of every echo. --quiet-days moves the quiet line.
TEST(PeriodReport, TopAndQuietDays) {
  TempDir dir;
  MakeHistory(kHistory);
  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> present, absent;
  };
  const Case cases[] = {
      {{"--top", "1"},
       {"NEWECHO                           40", "and 2 more echoes\r\n", "Total                             80"},
       {"GENERAL"}},
      {{"--top=3"}, {"GENERAL"}, {"more echo"}},
      {{"--quiet-days", "72"}, {"none in the last 72 days: 1\r\n  OLD_QUIET"}, {}},
      {{"--quiet-days=73"}, {"none in the last 73 days: none\r\n"}, {"OLD_QUIET"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options[0]);
    std::vector<std::string> args = {"--history", "history.db", "--period", "week"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    RunResult run = RunVeskarune(dir.path(), args, kToday);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    for (const std::string& text : c.present) EXPECT_NE(run.out.find(text), std::string::npos) << text;
    for (const std::string& text : c.absent) EXPECT_EQ(run.out.find(text), std::string::npos) << text;
  }
}

// A change is told only against a period before whose every day the
// history holds whole, and says what it is against; a month is compared
// with the calendar month before it. An echo is new only when the history
// holds days before the period.
TEST(PeriodReport, ChangesOnlyAgainstAWholePeriodBefore) {
  struct Case {
    const char* what;
    std::string history;  // its rows; an UPDATE after them marks days partial
    const char* period;
    std::vector<std::string> present, absent;
  };
  const Case cases[] = {
      {"the week before whole", kWeekBefore + kWeek + kEarlier, "week",
       {"Change: against 2026-11-29..2026-12-05\r\n",
        "GENERAL                           35        10       2  39.130%    +30 (+200 %)",
        "Total                             80        35       2 100.000%   +100 (+667 %)",
        "New echoes, first seen in the period: 2\r\n"},
       {}},
      {"a day of the week before missing",
       std::regex_replace(kWeekBefore, std::regex("\\('2026-12-03'[^)]*\\), "), "") + kWeek + kEarlier, "week",
       {"Change: n/a, 2026-11-29..2026-12-05: 6 of 7 days recorded\r\n",
        "GENERAL                           35        10       2  39.130%             n/a",
        "Total                             80        35       2 100.000%             n/a",
        "New echoes, first seen in the period: 2\r\n"},
       {"new\r\n", "+30"}},
      {"a partial day in the week before",
       kWeekBefore + kWeek + kEarlier + "UPDATE days SET partial = 1 WHERE date = '2026-12-05';", "week",
       {"Change: n/a, 2026-11-29..2026-12-05: 7 of 7 days recorded, 1 partial\r\n"}, {"+30"}},
      {"a partial day in the week", kWeekBefore + kWeek + kEarlier + "UPDATE days SET partial = 1 WHERE date >= "
       "'2026-12-09';", "week",
       {"Missing days: 2026-12-08, 2026-12-10..2026-12-11\r\nPartial days: 2026-12-09, 2026-12-12\r\n"
        "Change: against 2026-11-29..2026-12-05\r\n"},
       {}},
      // November against October, of which one day is recorded: not
      // against the 30 days before November.
      {"a month", kWeekBefore + kWeek + kEarlier, "2026-11",
       {"Echomail from 2026-11-01 to 2026-11-30 (2026-11): 3 of 30 days recorded\r\n",
        "Change: n/a, October 2026: 1 of 31 days recorded\r\n"},
       {"+"}},
      {"a range names itself once", kWeekBefore + kWeek + kEarlier, "2026-12-06..2026-12-12",
       {"Echomail from 2026-12-06 to 2026-12-12: 4 of 7 days recorded\r\n",
        "Change: against 2026-11-29..2026-12-05\r\n"},
       {"(2026-12-06"}},
      {"the first period of a history", kWeek, "week",
       {"Change: n/a, the history begins on 2026-12-06, in this period\r\n",
        "New echoes, first seen in the period: n/a, the history begins in it\r\n",
        "NEWECHO                           40        20       0  52.174%             n/a",
        "Total                             80        35       2 100.000%             n/a"},
       {"new\r\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    // The rows as version 1 had them, then the table of version 3 and what
    // the case marks partial.
    const size_t marks = c.history.find("UPDATE");
    MakeHistory(kVersionOneSchema + "INSERT INTO meta VALUES('bbs', 'Quiet Harbour BBS');" +
                c.history.substr(0, marks) +
                "ALTER TABLE days ADD COLUMN partial INTEGER NOT NULL DEFAULT 0;"
                "ALTER TABLE days ADD COLUMN echo_digest INTEGER;"
                "UPDATE meta SET value = '3' WHERE key = 'schema';" +
                (marks == std::string::npos ? "" : c.history.substr(marks)));
    RunResult run = RunVeskarune(dir.path(), {"--history", "history.db", "--period", c.period, "--json", "p.json"},
                                 kToday);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    for (const std::string& text : c.present) EXPECT_NE(run.out.find(text), std::string::npos) << text << run.out;
    for (const std::string& text : c.absent) EXPECT_EQ(run.out.find(text), std::string::npos) << text << run.out;
    ExpectLinesFit(run.out);
    // The JSON says the same: no change when the period before is not whole.
    const nlohmann::json json = nlohmann::json::parse(ReadFile("p.json"));
    const bool whole = run.out.find("Change: against") != std::string::npos;
    EXPECT_EQ(json["before"]["whole"], whole);
    for (const nlohmann::json& echo : json["echoes"]) {
      EXPECT_EQ(echo["before"].is_null(), !whole) << echo["name"];
      EXPECT_EQ(echo["change"].is_null(), !whole) << echo["name"];
    }
    EXPECT_EQ(json["new_echoes"].is_null(), run.out.find("the history begins in it") != std::string::npos);
  }
}

// The rows of a week against a whole week before, as the report and its
// JSON write them: each echo with traffic or duplicates listed, its change
// signed with its per cent ("0 (0 %)" unchanged, never "+0"), "new" only
// for traffic where there was none, an echo of duplicates alone listed
// with its change "0"; the
// busiest day the earliest of equals; a long list of missing days wrapped
// at 79 columns with every item whole.
TEST(PeriodReport, RowsChangesAndTheBusiestDay) {
  TempDir dir;
  MakeHistory(kVersionOneSchema + "INSERT INTO meta VALUES('bbs', 'Quiet Harbour BBS');" + kWeekBefore +
              "INSERT INTO echo_days VALUES('2026-11-29', 'SAME', 4, 1, 0), ('2026-11-29', 'FEWER', 9, 0, 0);"
              "INSERT INTO days VALUES('2026-12-07', 1, 13, 1, 3, 0, 'x'), ('2026-12-09', 1, 9, 0, 0, 0, 'x'),"
              " ('2026-12-11', 1, 13, 1, 0, 0, 'x'), ('2026-12-12', 1, 0, 0, 1, 0, 'x');"
              "INSERT INTO echo_days VALUES('2026-12-07', 'SAME', 4, 1, 0), ('2026-12-07', 'DUPES', 0, 0, 3),"
              " ('2026-12-07', 'FRESH', 9, 0, 0), ('2026-12-09', 'FEWER', 9, 0, 0), ('2026-12-11', 'FEWER', 1, 0, 0),"
              " ('2026-12-11', 'GENERAL', 12, 1, 0), ('2026-12-12', 'LASTDAY', 0, 0, 1);");
  RunResult run = RunVeskarune(dir.path(), {"--history", "history.db", "--period", "week", "--json", "w.json"}, kToday);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  const std::string rows = run.out.substr(run.out.find("-------\r\n") + 9);
  EXPECT_TRUE(rows.starts_with(CrLf({
      "GENERAL                           12         1       0  35.135%      -2 (-13 %)",
      "FEWER                             10         0       0  27.027%      +1 (+11 %)",
      "FRESH                              9         0       0  24.324%             new",
      "SAME                               4         1       0  13.514%         0 (0 %)",
      "DUPES                              0         0       3   0.000%               0",
      "LASTDAY                            0         0       1   0.000%               0",
      "Total                             35         2       4 100.000%    +22 (+147 %)",
  })))
      << rows;
  // Two days of 14 messages: the first is the busiest.
  EXPECT_NE(run.out.find("Busiest day: 2026-12-07, 14 messages (13 incoming, 1 outgoing)\r\n"), std::string::npos);
  const nlohmann::json json = nlohmann::json::parse(ReadFile("w.json"));
  ASSERT_EQ(json["echoes"].size(), 6u);
  // An echo first heard of on the period's last day is new, in a history
  // of the first version too.
  EXPECT_EQ(json["new_echoes"], nlohmann::json::array({"DUPES", "FRESH", "LASTDAY"}));
  EXPECT_EQ(json["echoes"][4]["name"], "DUPES");
  EXPECT_EQ(json["echoes"][4]["before"], 0);
  EXPECT_EQ(json["echoes"][4]["change"], 0);
  EXPECT_EQ(json["echoes"][4]["change_percent"], nullptr);
  EXPECT_EQ(json["echoes"][2]["change"], 9);
  EXPECT_EQ(json["echoes"][2]["change_percent"], nullptr);
  EXPECT_EQ(json["echoes"][0]["change"], -2);
  EXPECT_EQ(json["echoes"][0]["change_percent"], -13);
  EXPECT_EQ(json["change"], 22);
  EXPECT_EQ(json["change_percent"], 147);
  EXPECT_EQ(json["change_note"], "against 2026-11-29..2026-12-05");
  EXPECT_EQ(json["busiest_day"], "2026-12-07");

  // Many missing days: the list wraps at 79 columns, each item whole.
  RunResult month = RunVeskarune(dir.path(), {"--history", "history.db", "--period", "2026-12"}, kToday);
  const size_t from = month.out.find("Missing days:");
  const std::string missing = month.out.substr(from, month.out.find("\r\nChange") + 2 - from);
  EXPECT_EQ(missing, CrLf({"Missing days: 2026-12-06, 2026-12-08, 2026-12-10, 2026-12-13..2026-12-31"})) << missing;
  RunResult range = RunVeskarune(dir.path(), {"--history", "history.db", "--period", "2026-11-01..2026-12-31"}, kToday);
  ExpectLinesFit(range.out);
  EXPECT_NE(range.out.find("Missing days: 2026-11-01..2026-11-28, 2026-12-06, 2026-12-08, 2026-12-10,\r\n"
                           "  2026-12-13..2026-12-31\r\n"),
            std::string::npos)
      << range.out;
}

// A change of a half per cent rounds away from zero, a fall as a rise: the
// report and its JSON say the same.
TEST(PeriodReport, AChangeOfHalfAPerCentRoundsAwayFromZero) {
  TempDir dir;
  MakeHistory(kVersionOneSchema + "INSERT INTO meta VALUES('bbs', 'Quiet Harbour BBS');" + kWeekBefore +
              "UPDATE days SET incoming = 400 WHERE date = '2026-11-29';"
              "INSERT INTO echo_days VALUES('2026-11-29', 'RISEN', 200, 0, 0), ('2026-11-29', 'FALLEN', 200, 0, 0);"
              "INSERT INTO days VALUES('2026-12-07', 1, 400, 0, 0, 0, 'x');"
              "INSERT INTO echo_days VALUES('2026-12-07', 'RISEN', 301, 0, 0), ('2026-12-07', 'FALLEN', 99, 0, 0);");
  RunResult run = RunVeskarune(dir.path(), {"--history", "history.db", "--period", "week", "--json", "w.json"}, kToday);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_NE(run.out.find(CrLf({"RISEN                            301         0       0  75.250%    +101 (+51 %)",
                               "FALLEN                            99         0       0  24.750%    -101 (-51 %)"})),
            std::string::npos)
      << run.out;
  const nlohmann::json json = nlohmann::json::parse(ReadFile("w.json"));
  ASSERT_EQ(json["echoes"].size(), 2u);
  EXPECT_EQ(json["echoes"][0]["change_percent"], 51);
  EXPECT_EQ(json["echoes"][1]["change_percent"], -51);
}

// The text to post stays text whatever the names: every line of at most 79
// columns (a name too long cut, "..." at its end), a control byte shown as
// ^A to ^_ or ^?, never raw; the JSON and the CSV hold each name whole.
TEST(PeriodReport, NamesOfAnyLengthOrBytesPostAsText) {
  TempDir dir;
  const std::string long_name = std::string(10000, 'L');
  const std::string controls = std::string("BAD\x01\x02\x07\x08\x0b\x0c\x1b\x7f") + "NAME";
  const std::string long_bbs = "The \x07" + std::string(200, 'B') + " BBS";
  const std::string quiet = "QUIET" + std::string(100, 'Q');
  MakeHistory(kVersionOneSchema + "INSERT INTO meta VALUES('bbs', '" + long_bbs + "');" + kWeekBefore + kWeek +
              "INSERT INTO echo_days VALUES('2026-12-07', '" + long_name + "', 3, 0, 0), ('2026-12-09', '" + controls +
              "', 1, 2, 0), ('2026-10-01', '" + quiet + "', 1, 0, 0);"
              "INSERT INTO days VALUES('2026-10-01', 1, 1, 0, 0, 0, 'x');");
  RunResult run = RunVeskarune(dir.path(), {"--history", "history.db", "--period", "week", "--text", "w.txt",
                                            "--json", "w.json", "--csv", "w.csv"}, kToday);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(ReadFile("w.txt"), run.out);
  ExpectLinesFit(run.out);
  for (size_t at = 0; at < run.out.size(); ++at) {
    const auto byte = static_cast<unsigned char>(run.out[at]);
    const bool line_end = run.out.compare(at, 2, "\r\n") == 0 || (byte == '\n' && at > 0 && run.out[at - 1] == '\r');
    EXPECT_TRUE(line_end || (byte >= 0x20 && byte != 0x7f)) << "byte " << static_cast<int>(byte) << " at " << at;
  }
  EXPECT_TRUE(run.out.starts_with("The\r\n  ^G" + std::string(72, 'B') + "...\r\n  BBS\r\n")) << run.out.substr(0, 200);
  EXPECT_NE(run.out.find("\r\n" + std::string(76, 'L') + "...\r\n                                   3         0"),
            std::string::npos);
  EXPECT_NE(run.out.find("\r\nBAD^A^B^G^H^K^L^[^?NAME            1         2       0   2.609%             new\r\n"),
            std::string::npos);
  EXPECT_NE(run.out.find("\r\n  " + std::string(74, 'L') + "...\r\n"), std::string::npos);  // new in the period
  EXPECT_NE(run.out.find("\r\n  QUIET" + std::string(53, 'Q') + "... last 2026-10-01\r\n"), std::string::npos);
  const nlohmann::json json = nlohmann::json::parse(ReadFile("w.json"));
  std::vector<std::string> names;
  for (const auto& echo : json["echoes"]) names.push_back(echo["name"]);
  EXPECT_NE(std::find(names.begin(), names.end(), long_name), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), controls), names.end());
  EXPECT_EQ(json["bbs"], long_bbs);
  EXPECT_NE(ReadFile("w.csv").find("," + long_name + ",3,0,0\r\n"), std::string::npos);
}

// A heading too long for a line wraps at its spaces, each line after the
// first indented by two columns and, indent and all, at most 79.
TEST(PeriodReport, AHeadingWrapsWithItsIndentWithinTheLine) {
  const std::string first = "The Quiet Harbour Bulletin Board System, Echomail Hub of the Northern Sea Coast";
  const std::string points = "of FidoNet and every Othernet Zone it Carries, its Nodes and their Points,";
  struct Case {
    const char* what;
    std::vector<std::string> lines;  // as the title wraps, without the indent; the BBS name is them joined
  };
  const Case cases[] = {
      {"a line of 79 columns", {first}},
      {"the rest fills the line beside the indent",
       {first, "serving Sysops, Points and Readers of FidoNet, its Othernets and the Internet"}},
      {"the rest one column too long beside the indent", {first, points, "too"}},
      {"a space in the column past the indented line", {first, points, "too and Friends"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::string bbs, title;
    for (const std::string& line : c.lines) {
      bbs += (bbs.empty() ? "" : " ") + line;
      title += (title.empty() ? "" : "  ") + line + "\r\n";
    }
    MakeHistory(kVersionOneSchema + "INSERT INTO meta VALUES('bbs', '" + bbs + "');" + kWeekBefore + kWeek);
    const RunResult run = RunVeskarune(dir.path(), {"--history", "history.db", "--period", "week"}, kToday);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with(title + "Echomail from 2026-12-06 ")) << run.out;
    ExpectLinesFit(run.out);
  }
}

// A report that never reached standard output fails the run, though its
// files are written.
TEST(PeriodReport, AConsoleThatCannotBeWrittenFailsTheReport) {
  VK_NOT_FOR_THE_WINDOWS_PROGRAM("/dev/full and a pipe without a reader are Linux's");
  for (RunOptions::Output output : {RunOptions::Output::kFull, RunOptions::Output::kPipeWithoutReader}) {
    SCOPED_TRACE(static_cast<int>(output));
    TempDir dir;
    MakeHistory(kHistory);
    RunOptions options;
    options.output = output;
    options.now = kToday;
    RunResult run = RunVeskarune(dir.path(), {"--history", "history.db", "--period", "week", "--text", "w.txt"}, options);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err, "veskarune: the report could not be written to standard output\n");
    EXPECT_EQ(ReadFile("w.txt"), kWeekReport);
  }
}

// A period report stopped by a signal while it writes an output ends by
// the signal and says so; the output it was writing, and those after it,
// are as they were, and nothing of the new file is left beside them.
TEST(PeriodReport, ASignalStopsItLeavingTheOutputsAsTheyWere) {
  VK_NOT_FOR_THE_WINDOWS_PROGRAM("it stops the report with a POSIX signal at a call of a preloaded library");
  TempDir dir;
  MakeHistory(kHistory);
  WriteFile("w.txt", "last week's report\r\n");
  WriteFile("w.json", "{}\n");
  const std::vector<std::string> before = FilesBelow(".");
  RunOptions options;
  options.now = kToday;
  options.stop_at_call = "fchmod:";  // the first output's new file, written
  options.when_stopped = [](int pid) { ::kill(pid, SIGTERM); };
  RunResult run = RunVeskarune(
      dir.path(), {"--history", "history.db", "--period", "week", "--json", "w.json", "--text", "w.txt"}, options);
  EXPECT_TRUE(run.stopped);
  EXPECT_EQ(run.signal, SIGTERM);
  EXPECT_EQ(run.err, "veskarune: stopped by SIGTERM: the outputs not yet written are as they were; do not post the "
                     "period report\n");
  EXPECT_EQ(FilesBelow("."), before);
  EXPECT_EQ(ReadFile("w.txt"), "last week's report\r\n");
  EXPECT_EQ(ReadFile("w.json"), "{}\n");
}

// What a period report refuses, and a period the history does not hold:
// each with its status and its one line.
TEST(PeriodReport, MistakesAndPeriodsWithoutDays) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string error;  // standard error begins with it
  };
  const Case cases[] = {
      {{"--history", "history.db", "--period", "2025-06"},
       1,
       "veskarune: the history history.db holds no day from 2025-06-01 to 2025-06-30; nothing was reported\n"},
      {{"--history", "missing.db", "--period", "week"},
       1,
       "veskarune: cannot read the history missing.db: No such file or directory\n"},
      {{"--history", "empty.db", "--period", "week"},
       1,
       "veskarune: cannot read the history empty.db: it holds no history yet\n"},
      {{"--history", "history.db", "--period", "fortnight"},
       2,
       "veskarune: --period must be week, month, YYYY-MM or YYYY-MM-DD..YYYY-MM-DD, not \"fortnight\""},
      {{"--history", "history.db", "--period", "2026-12-12..2026-12-06"},
       2,
       "veskarune: --period 2026-12-12..2026-12-06: the range ends before it begins"},
      {{"--history", "history.db", "--period", "week", "1", "My", "BBS"},
       2,
       "veskarune: --period takes no DAYS or name words"},
      {{"--period", "week", "--json", "week.json"}, 2, "veskarune: --period needs --history FILE"},
      {{"--history", "history.db", "--period", "week", "--days-csv", "d.csv"},
       2,
       "veskarune: --days-csv is not an output of a period report"},
      {{"--history", "history.db", "--period", "week", "--log", "logs/mutil.log"},
       2,
       "veskarune: --period reads the history, never a log"},
      {{"--history", "history.db", "--period", "week", "--rotated"},
       2,
       "veskarune: --period reads the history, never a log"},
      {{"--history", "history.db", "--period", "week", "--text", "no/such/folder/week.txt"},
       1,
       "veskarune: Export: cannot write no/such/folder/week.txt: "},
      {{"--history", "history.db", "--period", "week", "--top", "0"},
       2,
       "veskarune: --top needs a number of echoes, 1 or more"},
      {{"--history", "history.db", "--period", "week", "--text", "history.db"},
       2,
       "veskarune: --history history.db: --text writes there too"},
      {{"--text", "week.txt", "1", "My", "BBS"}, 2, "veskarune: --text is for a period report: add --period"},
      {{"--top", "5", "1", "My", "BBS"}, 2, "veskarune: --top is for a period report: add --period"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[c.args.size() > 3 ? 3 : 0]);
    TempDir dir;
    MakeHistory(kHistory);
    WriteFile("empty.db", "");  // a file where the history goes, never written yet
    const std::string before = ReadFile("history.db");
    RunResult run = RunVeskarune(dir.path(), c.args, kToday);
    EXPECT_EQ(run.exit_status, c.status);
    EXPECT_TRUE(run.err.starts_with(c.error)) << run.err;
    EXPECT_TRUE(ReadFile("history.db") == before);
    EXPECT_FALSE(FileExists("countech.rpt"));
  }
}

}  // namespace
}  // namespace vk::test
