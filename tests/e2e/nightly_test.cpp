// The mistakes of an unattended nightly run, each run end to end: the
// status, the line on standard error, the report and console, and what the
// history holds afterwards. A run that counted nothing, or could not read
// what it was given, must never pass for a good day.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>

#include "e2e_util.h"

namespace vk::test {
namespace {

// Three days of a rotated log, run on 2 March 2017 after midnight for the
// day before: the day before that in .2.gz, the day itself in .1.gz, and
// today's first session in the log.
const std::string kFeb28 = CrLf({kOtherDayStart, ImportLine("X"), ImportLine("X"), ImportLine("X")});
const std::string kMar01 = CrLf({kSessionStart, ImportLine("A"), ImportLine("A"), ExportLine("B"), DupeLine("C")});
const std::string kMar02 = CrLf({"------------------ MUTIL v1.12 A48 Thu, Mar 02 2017", ImportLine("D")});
const char* const kAfterMidnight = "2017-03-02 00:10:00";

void PlantRotatedLogs() {
  WriteFile("logs/mutil.log.2.gz", Gzip(kFeb28));
  WriteFile("logs/mutil.log.1.gz", Gzip(kMar01));
  WriteFile("logs/mutil.log", kMar02);
}

// The report of a run for "My BBS" on 2 March 2017 of `period`.
std::string ReportOf(const std::string& period, const std::vector<std::string>& body, const std::string& totals) {
  std::string report = Report(body, totals);
  const std::string planted = "Mar 01 2017 to Mar 01 2017";
  report.replace(report.find(planted), planted.size(), period);
  const std::string footer = "Report generated: 03/01/17 10:00:00";
  report.replace(report.find(footer), footer.size(), "Report generated: 03/02/17 00:10:00");
  return report;
}

// The whole of 1 March and the first session of 2 March, counted.
const std::string kGoodReport =
    ReportOf("Mar 01 2017 to Mar 02 2017",
             {"A....................................... :    2   66.667%    0    0.000%",
              "B....................................... :    0    0.000%    1  100.000%",
              "C....................................... :" + std::string(42, ' ') + "1",
              "D....................................... :    1   33.333%    0    0.000%"},
             "Totals:                                        3               1          1");
const std::string kGoodSummary = Summary(3, 1, 0, 1);
const std::string kNothingReport =
    ReportOf("Mar 01 2017 to Mar 02 2017", {}, "Totals:                                        0               0          0");

// What the history holds: "date incoming outgoing duplicates" a line, by
// date, and "partial" after a partial day; "(none)" when there is no
// database file.
std::string HistoryDays(const std::string& path) {
  if (!FileExists(path)) return "(none)";
  return Sqlite(path, "SELECT date, incoming, outgoing, duplicates || IIF(partial, ' partial', '') FROM days ORDER BY date",
                " ");
}

// Holds the directory's run lock as another run would.
class HeldDirectory {
 public:
  HeldDirectory() : fd_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) { ::flock(fd_, LOCK_EX | LOCK_NB); }
  ~HeldDirectory() { ::close(fd_); }

 private:
  int fd_;
};

TEST(Nightly, MistakesOfAnUnattendedRunAreNeverAGoodDay) {
  struct Case {
    const char* what;
    std::function<void()> plant;
    std::vector<std::string> args;
    int status;
    std::string err;             // a pattern the whole of standard error matches
    std::string out;             // the console; "-" for not checked
    std::string report;          // the report; "-" for not checked, "" for none
    std::string history;         // HistoryDays("h.db") afterwards
    RunOptions options = {};
  };
  RunOptions pipe_out;
  pipe_out.output = RunOptions::Output::kPipeWithoutReader;
  // The day, today's first session (partial), and with the rotated logs
  // read the day before, which a new history is filled with.
  const std::string mar01 = "2017-03-01 2 1 1\n2017-03-02 1 0 0 partial\n";
  const std::string filled = "2017-02-28 3 0 0\n" + mar01;
  const std::string no_session = "veskarune: no session began on \"Mar 01 2017\" in ";
  const Case cases[] = {
      {"the logs given newest first are read oldest first", PlantRotatedLogs,
       {"--history", "h.db", "--log", "logs/mutil.log", "--log", "logs/mutil.log.1.gz", "--log", "logs/mutil.log.2.gz",
        "1", "My", "BBS"},
       0, "", kGoodSummary, kGoodReport, filled},
      {"--rotated finds them all", PlantRotatedLogs, {"--rotated", "--history", "h.db", "1", "My", "BBS"},
       0, "", kGoodSummary, kGoodReport, filled},
      {"--rotated before the first rotation", [] { WriteFile("logs/mutil.log", kMar01 + kMar02); },
       {"--rotated", "--history", "h.db", "1", "My", "BBS"}, 0, "", kGoodSummary, kGoodReport, mar01},
      {"--rotated with the rotated log left plain",
       [] { WriteFile("logs/mutil.log.1", kMar01); WriteFile("logs/mutil.log", kMar02); },
       {"--rotated", "--history", "h.db", "1", "My", "BBS"}, 0, "", kGoodSummary, kGoodReport, mar01},
      {"--rotated forgotten after the rotation", PlantRotatedLogs, {"--history", "h.db", "1", "My", "BBS"},
       1, no_session + "logs/mutil.log: their sessions run from Mar 02 2017 to Mar 02 2017; nothing was counted\r\n"
                       "veskarune: logs/mutil.log begins on 2017-03-02 and logs/mutil.log.1.gz beside it was not "
                       "read: add --rotated to read the rotated logs\r\n",
       Summary(0, 0, 0, 0), kNothingReport, "(none)"},
      {"a day before the logs begin", PlantRotatedLogs, {"--rotated", "--history", "h.db", "5", "My", "BBS"},
       1, "veskarune: no session began on \"Feb 25 2017\" in logs/mutil.log.2.gz, logs/mutil.log.1.gz, "
          "logs/mutil.log: their sessions run from Feb 28 2017 to Mar 02 2017; nothing was counted\r\n",
       Summary(0, 0, 0, 0), "-", "(none)"},
      // The rotated logs are read for the days a new history is filled with.
      {"a day ahead", PlantRotatedLogs, {"--rotated", "--history", "h.db", "--", "-1", "My", "BBS"},
       1, "veskarune: no session began on \"Mar 03 2017\" in logs/mutil.log.2.gz, logs/mutil.log.1.gz, "
          "logs/mutil.log: their sessions run from Feb 28 2017 to Mar 02 2017; nothing was counted\r\n",
       Summary(0, 0, 0, 0), "-", "(none)"},
      {"a log without a session start", [] { WriteFile("logs/mutil.log", CrLf({ImportLine("A")})); },
       {"--history", "h.db", "1", "My", "BBS"},
       1, no_session + "logs/mutil.log: they hold no session start; nothing was counted\r\n", Summary(0, 0, 0, 0),
       kNothingReport, "(none)"},
      // What came before the damage is counted, and the next log is read.
      {"a damaged rotated log",
       [] {
         PlantRotatedLogs();
         const std::string gz = Gzip(kMar01);
         WriteFile("logs/mutil.log.1.gz", gz.substr(0, gz.size() - 4));
       },
       {"--rotated", "--history", "h.db", "1", "My", "BBS"},
       1, "veskarune: logs/mutil.log.1.gz: it is cut short: the compressed data ends at byte [0-9]+ in the middle of a "
          "member\r\nHistory: cannot record h.db: the figures are not complete .*\r\n",
       "File Error - Please Check File EInOutError/Unknown Run-Time error : 005\r\n" + kGoodSummary, kGoodReport,
       "(none)"},
      {"a missing log", [] { std::filesystem::create_directory("logs"); }, {"1", "My", "BBS"},
       217, "veskarune: logs/mutil.log: no such file\r\n(.*\r\n)+veskarune: the log logs/mutil.log could not be "
            "opened in /.*: no such file; run veskarune in the BBS directory, or name the log with --log FILE\r\n",
       "File Error - Please Check File EInOutError/File not found\r\n", "", "(none)"},
      {"run outside the BBS directory", [] {}, {"1", "My", "BBS"},
       217, "veskarune: logs/mutil.log: there is no folder logs\r\n(.*\r\n)+veskarune: the log logs/mutil.log "
            "could not be opened in /.*: there is no folder logs; run veskarune in the BBS directory, or name the log "
            "with --log FILE\r\n",
       "File Error - Please Check File EInOutError/Invalid filename\r\n", "", "(none)"},
      {"an option after DAYS", PlantRotatedLogs, {"1", "--json", "late.json", "My", "BBS"},
       2, "veskarune: \"--json\" after DAYS: options stand before DAYS .*\n", "", "", "(none)"},
      {"an option with its file after DAYS", PlantRotatedLogs, {"1", "My", "--html=page.html"},
       2, "veskarune: \"--html=page.html\" after DAYS: .*\n", "", "", "(none)"},
      {"an output's file taken for DAYS", PlantRotatedLogs, {"--json", "1", "My", "BBS"},
       217, "An unhandled exception occurred at .*\r\nEConvertError: \"My\" is an invalid integer\r\n(.*\r\n)+"
            "veskarune: DAYS must be a whole number of days back, such as 1, .*\r\n",
       "", "", "(none)"},
      {"nothing given", PlantRotatedLogs, {},
       217, "An unhandled exception occurred at .*\r\nEConvertError: \"\" is an invalid integer\r\n(.*\r\n)+"
            "veskarune: DAYS is missing: .*veskarune 1 My BBS\r\n",
       "", "", "(none)"},
      {"the name without DAYS", PlantRotatedLogs, {"My", "BBS"},
       217, "(.*\r\n)+veskarune: DAYS must be a whole number of days back, such as 1, .*\r\n", "", "", "(none)"},
      {"another run holds the directory", PlantRotatedLogs, {"--rotated", "--history", "h.db", "1", "My", "BBS"},
       75, "veskarune: another run is using this directory \\(/.*\\); nothing was touched: try again later\r\n",
       "", "", "(none)"},
      {"the page to standard output, a pipe", PlantRotatedLogs,
       {"--rotated", "--history", "h.db", "--html", "/dev/stdout", "1", "My", "BBS"},
       2, "veskarune: --html /dev/stdout: that is not a regular file; see veskarune --help\n", "-", "", "(none)",
       pipe_out},
      // The history is recorded whatever another output did.
      {"a page that cannot be written", PlantRotatedLogs,
       {"--rotated", "--history", "h.db", "--html", "no/such/folder/page.html", "1", "My", "BBS"},
       1, "Export: cannot write no/such/folder/page.html: .*\r\n", kGoodSummary, kGoodReport, filled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.status == 75 && TestingWindowsProgram()) {
      NotForTheWindowsProgram(c.what, "the directory is held with a Linux lock (flock), which wine does not show a "
                                      "Windows program");
      continue;
    }
    TempDir dir;
    c.plant();
    std::optional<HeldDirectory> held;
    if (c.status == 75) held.emplace();
    const std::vector<std::string> before = FilesBelow(".");
    RunOptions options = c.options;
    options.now = kAfterMidnight;
    RunResult run = RunVeskarune(dir.path(), c.args, options);
    EXPECT_EQ(run.exit_status, c.status);
    EXPECT_TRUE(std::regex_match(run.err, std::regex(WithTheLogNameOfTheProgram(c.err, true)))) << run.err;
    if (c.out != "-") {
      EXPECT_EQ(run.out, c.out);
    }
    if (c.report.empty()) {
      EXPECT_FALSE(FileExists("countech.rpt"));
    } else if (c.report != "-") {
      EXPECT_EQ(ReadFile("countech.rpt"), c.report);
    }
    EXPECT_EQ(HistoryDays("h.db"), c.history);
    if (c.status == 2 || c.status == 75) {
      EXPECT_EQ(FilesBelow("."), before);
    }
  }
}

// A day recorded right is not overwritten by a run whose history cannot be
// trusted: a database with a torn page is left byte for byte as it was,
// whether the recording would read that page or never come near it (a page
// of old days in the middle of the file).
TEST(Nightly, ADamagedHistoryIsLeftAsItWas) {
  for (const size_t page : {2, 20}) {
    SCOPED_TRACE("page " + std::to_string(page + 1));
    TempDir dir;
    PlantRotatedLogs();
    RunOptions options;
    options.now = kAfterMidnight;
    ASSERT_EQ(RunVeskarune(dir.path(), {"--rotated", "--history", "h.db", "1", "My", "BBS"}, options).exit_status, 0);
    // Many days, so that the database has pages past the first to tear.
    ASSERT_EQ(Sqlite("h.db",
                     "WITH RECURSIVE n(d) AS (SELECT 1 UNION ALL SELECT d + 1 FROM n WHERE d < 3000) "
                     "INSERT INTO echo_days SELECT '2016-01-01', 'ECHO' || d, 1, 2, 3 FROM n;"),
              "");
    std::string bytes = ReadFile("h.db");
    ASSERT_GT(bytes.size(), (page + 1) * 4096);
    for (size_t i = page * 4096 + 8; i < (page + 1) * 4096; ++i) bytes[i] = '\x5a';  // a page torn past its header
    WriteFile("h.db", bytes);
    RunResult run = RunVeskarune(dir.path(), {"--rotated", "--history", "h.db", "1", "My", "BBS"}, options);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_TRUE(std::regex_match(run.err, std::regex("History: cannot record h.db: .*; it was left as it was: restore "
                                                     "it from a backup, or rescue its rows with: sqlite3 h.db "
                                                     ".recover\r\n")))
        << run.err;
    EXPECT_EQ(run.out, kGoodSummary);
    EXPECT_TRUE(ReadFile("h.db") == bytes) << "the history changed";
  }
}

// A machine whose language names March otherwise ("Mär") finds 1 March in
// the rotated logs and records it, as one set to C does.
TEST(Nightly, AMachineOfAnotherLanguageRecordsTheDay) {
  TempDir dir;
  PlantRotatedLogs();
  RunOptions options;
  if (!UnderLocale("de_DE", options)) return;
  options.now = "2017-03-02 00:10:00";
  RunResult run = RunVeskarune(dir.path(), {"--rotated", "--history", "h.db", "1", "My", "BBS"}, options);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, kGoodSummary);
  EXPECT_EQ(HistoryDays("h.db"), "2017-02-28 3 0 0\n2017-03-01 2 1 1\n2017-03-02 1 0 0 partial\n");
}

}  // namespace
}  // namespace vk::test

namespace vk::test {
namespace {

// What the JSON says of each day: "date partial|whole" a line.
std::string JsonDays(const std::string& path) {
  std::string days;
  const std::string json = ReadFile(path);
  const std::regex day("\"date\": \"([0-9-]+)\",\n *\"partial\": (true|false)");
  for (auto m = std::sregex_iterator(json.begin(), json.end(), day); m != std::sregex_iterator(); ++m) {
    days += (*m)[1].str() + ((*m)[2] == "true" ? " partial\n" : " whole\n");
  }
  return days;
}

// A day is whole or partial by what the run could see of it, at each
// boundary: the run's own date, the first log's first day with and without
// a rotated log beside it, and a log that failed. The JSON says it, and the
// history records it so.
TEST(Nightly, WholeAndPartialDays) {
  struct Case {
    const char* what;
    std::function<void()> plant;
    std::vector<std::string> args;  // before DAYS 1
    int status;
    std::string json_days;
    std::string history;  // HistoryDays afterwards
    std::string err = "";
  };
  const std::string mar01_partial = "2017-03-01 2 1 1 partial\n2017-03-02 1 0 0 partial\n";
  const Case cases[] = {
      {"the day before the run's date, and the run's date", [] { WriteFile("logs/mutil.log", kMar01 + kMar02); },
       {}, 0, "2017-03-01 whole\n2017-03-02 partial\n", "2017-03-01 2 1 1\n2017-03-02 1 0 0 partial\n"},
      // The log was rotated during 1 March: its first session is the day's
      // second, and the first is in mutil.log.1, unread.
      {"the first log begins on the day, a rotated log beside it unread",
       [] {
         WriteFile("logs/mutil.log.1", kFeb28 + kMar01);
         WriteFile("logs/mutil.log", kMar01 + kMar02);
       },
       {}, 1, "2017-03-01 partial\n2017-03-02 partial\n", mar01_partial,
       "veskarune: logs/mutil.log begins on 2017-03-01 and logs/mutil.log.1 beside it was not read: add --rotated "
       "to read the rotated logs\r\n"},
      {"the same with --rotated",
       [] {
         WriteFile("logs/mutil.log.1", kFeb28 + kMar01);
         WriteFile("logs/mutil.log", kMar01 + kMar02);
       },
       {"--rotated"}, 0, "2017-03-01 whole\n2017-03-02 partial\n",
       "2017-02-28 3 0 0\n2017-03-01 4 2 2\n2017-03-02 1 0 0 partial\n"},
      {"the first log begins on the day, nothing rotated beside it", [] { WriteFile("logs/mutil.log", kMar01 + kMar02); },
       {"--rotated"}, 0, "2017-03-01 whole\n2017-03-02 partial\n", "2017-03-01 2 1 1\n2017-03-02 1 0 0 partial\n"},
      // The first log begins the day before: the day is whole, the day
      // before (filled into a new history) is not.
      {"the first log begins the day before, a rotated log beside it unread",
       [] {
         WriteFile("logs/mutil.log.1", kFeb28);
         WriteFile("logs/mutil.log", kFeb28 + kMar01 + kMar02);
       },
       {}, 0, "2017-03-01 whole\n2017-03-02 partial\n",
       "2017-02-28 3 0 0 partial\n2017-03-01 2 1 1\n2017-03-02 1 0 0 partial\n"},
      {"a log that failed",
       [] {
         const std::string gz = Gzip(kMar01 + kMar02);
         WriteFile("logs/mutil.log.1.gz", gz.substr(0, gz.size() - 4));
         WriteFile("logs/mutil.log", kMar02);
       },
       {"--rotated"}, 1, "2017-03-01 partial\n2017-03-02 partial\n", "(none)", "(.*\r\n)+"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    c.plant();
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--json", "day.json", "--history", "h.db", "1", "My", "BBS"});
    RunResult run = RunVeskarune(dir.path(), args, kAfterMidnight);
    EXPECT_EQ(run.exit_status, c.status);
    EXPECT_TRUE(std::regex_match(run.err, std::regex(WithTheLogNameOfTheProgram(c.err, true)))) << run.err;
    EXPECT_EQ(JsonDays("day.json"), c.json_days);
    EXPECT_EQ(HistoryDays("h.db"), c.history);
  }
}

// A session headed `date` ("Mmm DD YYYY") with `imports` imports of E.
std::string Session(const std::string& date, int imports) {
  std::vector<std::string> lines = {SessionStart(date)};
  for (int i = 0; i < imports; ++i) lines.push_back(ImportLine("E"));
  return CrLf(lines);
}

// Imports of E with no session start before them: the rest of a session
// that ran past the rotation.
std::string MoreOfTheSession(int imports) { return CrLf(std::vector<std::string>(imports, ImportLine("E"))); }

// Rotated logs are read in their rotation's order, which their names say;
// where the names cannot say (numbered and dated side by side), the days
// they begin on, a session's clock at boot leading none astray. Every line
// counts in its day, once, and a day the first log read begins on is
// partial while an older log of its rotation lies unread beside it. The
// runs report 6 December at 00:10 on the 7th into a new history.
TEST(Nightly, RotatedLogsAreReadInTheirRotationsOrder) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, std::string>> files;  // name in logs/, text (gzip when .gz)
    std::vector<std::string> logs;  // --log, or --rotated when none
    std::string history;
  };
  const std::string dec03 = Session("Dec 03 2026", 1), dec04 = Session("Dec 04 2026", 2),
                    dec05 = Session("Dec 05 2026", 3), dec06 = Session("Dec 06 2026", 1);
  const std::string whole = "2026-12-03 1 0 0\n2026-12-04 2 0 0\n2026-12-05 3 0 0\n2026-12-06 4 0 0\n";
  const Case cases[] = {
      {"numbered logs, then dated ones, a session past the last rotation",
       {{"mutil.log.2.gz", dec03}, {"mutil.log.1", dec04}, {"mutil.log-20261206.gz", dec05 + dec06},
        {"mutil.log", MoreOfTheSession(3)}},
       {}, whole},
      {"dated logs, then numbered ones, a session past the last rotation",
       {{"mutil.log-20261204.gz", dec03}, {"mutil.log-20261205", dec04}, {"mutil.log.1.gz", dec05 + dec06},
        {"mutil.log", MoreOfTheSession(3)}},
       {}, whole},
      {"a rotated log headed days back by a clock at boot",
       {{"mutil.log.2.gz", dec03 + dec04}, {"mutil.log.1", Session("Nov 20 2026", 2) + dec05 + dec06},
        {"mutil.log", MoreOfTheSession(3)}},
       {}, "2026-12-03 1 0 0\n2026-12-04 4 0 0\n2026-12-05 3 0 0\n2026-12-06 4 0 0\n"},
      {"a rotated log headed in 1970",
       {{"mutil.log.2.gz", dec03 + dec04}, {"mutil.log.1", Session("Jan 01 1970", 2) + dec05 + dec06},
        {"mutil.log", MoreOfTheSession(3)}},
       {}, "2026-12-03 1 0 0\n2026-12-04 4 0 0\n2026-12-05 3 0 0\n2026-12-06 4 0 0\n"},
      // Given by name, the older rotated log left out: the first day is
      // partial, its first session unread.
      {"the first log given rotated, an older one beside it",
       {{"mutil.log.2.gz", dec04 + dec05}, {"mutil.log.1", dec05 + dec06}, {"mutil.log", MoreOfTheSession(3)}},
       {"logs/mutil.log.1", "logs/mutil.log"}, "2026-12-05 3 0 0 partial\n2026-12-06 4 0 0\n"},
      {"the first log given numbered, an older dated one beside it",
       {{"mutil.log-20261205.gz", dec04 + dec05}, {"mutil.log.1", dec05 + dec06}, {"mutil.log", MoreOfTheSession(3)}},
       {"logs/mutil.log.1", "logs/mutil.log"}, "2026-12-05 3 0 0 partial\n2026-12-06 4 0 0\n"},
      // A log of the other kind that holds no day is older by nothing.
      {"the first log given numbered, an empty dated one beside it",
       {{"mutil.log-20261205", ""}, {"mutil.log.1", dec05 + dec06}, {"mutil.log", MoreOfTheSession(3)}},
       {"logs/mutil.log.1", "logs/mutil.log"}, "2026-12-05 3 0 0\n2026-12-06 4 0 0\n"},
      {"the first log given dated, an older one beside it",
       {{"mutil.log-20261205.gz", dec04 + dec05}, {"mutil.log-20261206", dec05 + dec06},
        {"mutil.log", MoreOfTheSession(3)}},
       {"logs/mutil.log-20261206", "logs/mutil.log"}, "2026-12-05 3 0 0 partial\n2026-12-06 4 0 0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    for (const auto& [name, text] : c.files) {
      const std::string path = std::string("logs/") + name;
      WriteFile(path, path.ends_with(".gz") ? Gzip(text) : text);
    }
    std::vector<std::string> args;
    for (const std::string& log : c.logs) args.insert(args.end(), {"--log", log});
    if (c.logs.empty()) args.push_back("--rotated");
    args.insert(args.end(), {"--history", "h.db", "1", "My", "BBS"});
    const RunResult run = RunVeskarune(dir.path(), args, "2026-12-07 00:10:00");
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(HistoryDays("h.db"), c.history);
  }
}

}  // namespace
}  // namespace vk::test
