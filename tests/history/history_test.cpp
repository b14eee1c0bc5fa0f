// The history as a user sees it: runs of the built binary, the database
// read back with the sqlite3 program.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <regex>

#include "../e2e/e2e_util.h"
#include "calendar/regional.h"

namespace fs = std::filesystem;

namespace vk::test {
namespace {

// Another process holding the database locked for writing for
// `milliseconds`, or until it is killed (0). (Held in this process, the
// lock would go at the first close of any descriptor of the file here:
// such are POSIX locks.)
pid_t HoldLocked(const std::string& database, int milliseconds = 0) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    sqlite3* db = nullptr;
    const bool held = sqlite3_open(database.c_str(), &db) == SQLITE_OK &&
                      sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    const char answer = held ? 'y' : 'n';
    if (::write(ready[1], &answer, 1) != 1 || !held) ::_exit(1);
    if (milliseconds > 0) {
      ::usleep(static_cast<useconds_t>(milliseconds) * 1000);
      ::_exit(0);  // the lock goes with the process
    }
    for (;;) ::pause();
  }
  char answer = 'n';
  if (::read(ready[0], &answer, 1) != 1 || answer != 'y') return -1;
  ::close(ready[0]);
  ::close(ready[1]);
  return pid;
}

const char* const kDays = "SELECT date, sessions, incoming, outgoing, duplicates, unknown_files FROM days ORDER BY date";
const char* const kEchoes = "SELECT date, echo, incoming, outgoing, duplicates FROM echo_days ORDER BY date, echo";

// A nightly job over a growing log, then over the rotated log and today's:
// each run replaces the days it saw, whole, and no other.
TEST(History, EachRunReplacesTheDaysItSawAndNoOther) {
  TempDir dir;
  std::vector<std::string> log = {SessionStart("Mar 01 2017"), ImportLine("A"), ImportLine("A")};
  WriteFile("logs/mutil.log", CrLf(log));
  auto run = [&](const std::string& now, const std::vector<std::string>& args) {
    RunResult result = RunVeskarune(dir.path(), args, now);
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.err, "");
  };
  run("2017-03-01 12:00:00", {"--history", "history.db", "0", "My", "BBS"});
  EXPECT_EQ(Sqlite("history.db", kDays), "2017-03-01|1|2|0|0|0\n");
  EXPECT_EQ(Sqlite("history.db", "SELECT key, value FROM meta ORDER BY key"), "bbs|My BBS\nschema|3\n");

  // The log grows: the first day completes, a second begins.
  log.insert(log.end(), {ImportLine("B"), SessionStart("Mar 02 2017"), ExportLine("A"), DupeLine("C")});
  WriteFile("logs/mutil.log", CrLf(log));
  run("2017-03-02 12:00:00", {"--history", "history.db", "1", "My", "BBS"});
  EXPECT_EQ(Sqlite("history.db", kDays), "2017-03-01|1|3|0|0|0\n2017-03-02|1|0|1|1|0\n");
  EXPECT_EQ(Sqlite("history.db", kEchoes), "2017-03-01|A|2|0|0\n2017-03-01|B|1|0|0\n2017-03-02|A|0|1|0\n"
                                           "2017-03-02|C|0|0|1\n");

  // Rotated: yesterday's log compressed, today's new. Today's run fills
  // what the history lacks whole: 2 March, partial when it was recorded,
  // is recorded whole; 1 March stays as it was.
  WriteFile("logs/mutil.log.1.gz", Gzip(CrLf(log)));
  WriteFile("logs/mutil.log", CrLf({SessionStart("Mar 03 2017"), ExportLine("D")}));
  const std::vector<std::string> both = {"--log", "logs/mutil.log.1.gz", "--log", "logs/mutil.log", "--history",
                                         "history.db", "0", "Other", "Name"};
  run("2017-03-03 12:00:00", both);
  EXPECT_EQ(Sqlite("history.db", kDays), "2017-03-01|1|3|0|0|0\n2017-03-02|1|0|1|1|0\n2017-03-03|1|0|1|0|0\n");
  EXPECT_EQ(Sqlite("history.db", kEchoes), "2017-03-01|A|2|0|0\n2017-03-01|B|1|0|0\n2017-03-02|A|0|1|0\n"
                                           "2017-03-02|C|0|0|1\n2017-03-03|D|0|1|0\n");
  EXPECT_EQ(Sqlite("history.db", "SELECT value FROM meta WHERE key = 'bbs'"), "Other Name\n");

  // The same job again changes nothing but when the days were recorded.
  const std::string recorded = "SELECT date, recorded FROM days ORDER BY date";
  EXPECT_EQ(Sqlite("history.db", recorded),
            "2017-03-01|2017-03-02T12:00:00\n2017-03-02|2017-03-03T12:00:00\n2017-03-03|2017-03-03T12:00:00\n");
  run("2017-03-03 12:30:00", both);
  EXPECT_EQ(Sqlite("history.db", kDays), "2017-03-01|1|3|0|0|0\n2017-03-02|1|0|1|1|0\n2017-03-03|1|0|1|0|0\n");
  EXPECT_EQ(Sqlite("history.db", recorded),
            "2017-03-01|2017-03-02T12:00:00\n2017-03-02|2017-03-03T12:00:00\n2017-03-03|2017-03-03T12:30:00\n");
  // No journal is left beside it; it is made with the umask, like the report.
  EXPECT_EQ(FilesBelow("."), (std::vector<std::string>{"countech.rpt", "history.db", "logs/", "logs/mutil.log",
                                                        "logs/mutil.log.1.gz"}));
  struct stat db, report;
  EXPECT_EQ(::stat("history.db", &db), 0);
  EXPECT_EQ(::stat("countech.rpt", &report), 0);
  EXPECT_EQ(db.st_mode & 0777, report.st_mode & 0777);
}

// A run that must record nothing leaves the database as it was, byte for
// byte, says why in one line, ends with status 1, and still writes the
// report and the other outputs.
TEST(History, WhatCannotBeRecordedLeavesTheDatabaseAsItWas) {
  VK_NOT_FOR_THE_WINDOWS_PROGRAM("it sets a Linux file size limit (RLIMIT_FSIZE), which ends wine itself with SIGXFSZ");
  struct Case {
    const char* what;
    std::function<void()> plant;  // after a first run made the database
    std::string reason;
  };
  pid_t holder = 0;
  const Case cases[] = {
      {"a run that is not complete", [] { fs::create_directory("logread1.txt"); },
       "the figures are not complete (a file failure was told above); nothing recorded"},
      {"held by another program", [&] { holder = HoldLocked("history.db"); },
       "database is locked (held by another program for more than 3 seconds)"},
      {"not SQLite", [] { WriteFile("history.db", "a diary, not a database\n"); }, "file is not a database"},
      {"a later schema version", [] { Sqlite("history.db", "UPDATE meta SET value = '4' WHERE key = 'schema'"); },
       "schema version 4; this program reads and writes versions 1 to 3"},
      {"another program's database",
       [] {
         fs::remove("history.db");
         Sqlite("history.db", "CREATE TABLE addresses(name TEXT)");
       },
       "not a history of this program (it holds other tables)"},
      {"a hard link", [] { fs::create_hard_link("history.db", "backup.db"); },
       "it shares its file with another name; nothing recorded"},
      {"a link at its journal's name", [] { fs::create_symlink("/etc/passwd", "history.db-journal"); },
       "history.db-journal is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFile("logs/mutil.log", CrLf({SessionStart("Mar 01 2017"), ImportLine("A")}));
    EXPECT_EQ(RunVeskarune(dir.path(), {"--history", "history.db", "0", "My", "BBS"}).exit_status, 0);
    c.plant();
    const std::string before = ReadFile("history.db");
    RunResult run = RunVeskarune(dir.path(), {"--history", "history.db", "--json", "day.json", "0", "My", "BBS"});
    if (holder > 0) {
      ::kill(holder, SIGKILL);
      ::waitpid(holder, nullptr, 0);
      holder = 0;
    }
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_TRUE(run.err.ends_with("History: cannot record history.db: " + c.reason + "\r\n")) << run.err;
    EXPECT_TRUE(ReadFile("history.db") == before) << "the database changed";
    EXPECT_TRUE(FileExists("countech.rpt"));
    EXPECT_TRUE(FileExists("day.json"));
  }
}

}  // namespace
}  // namespace vk::test

namespace vk::test {
namespace {

// A first recording that fails leaves no database behind, not an empty
// file: "left as it was" means no file where there was none.
TEST(History, AFirstRecordingThatFailsLeavesNoFile) {
  VK_NOT_FOR_THE_WINDOWS_PROGRAM("it sets a Linux file size limit (RLIMIT_FSIZE), which ends wine itself with SIGXFSZ");
  TempDir dir;
  WriteFile("logs/mutil.log", CrLf({SessionStart("Mar 01 2017"), ImportLine("A")}));
  RunOptions options;
  options.file_size_limit = 2048;  // the report fits; a database of a few pages does not
  RunResult run = RunVeskarune(dir.path(), {"--history", "history.db", "0", "My", "BBS"}, options);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_TRUE(run.err.starts_with("History: cannot record history.db: ")) << run.err;
  EXPECT_EQ(FilesBelow("."), (std::vector<std::string>{"countech.rpt", "logs/", "logs/mutil.log"}));
}

}  // namespace
}  // namespace vk::test

namespace vk::test {
namespace {

// A history as the first and the second version left it: a day recorded
// the night after, and one recorded on its own date, which the run that
// recorded it could not have seen whole.
const std::string kOldDays =
    "INSERT INTO meta VALUES('bbs', 'My BBS');"
    "INSERT INTO days VALUES('2017-02-26', 1, 4, 0, 0, 0, '2017-02-27T00:10:00');"
    "INSERT INTO echo_days VALUES('2017-02-26', 'OLD', 4, 0, 0);"
    "INSERT INTO days VALUES('2017-02-27', 1, 1, 0, 0, 0, '2017-02-27T12:00:00');"
    "INSERT INTO echo_days VALUES('2017-02-27', 'OLD', 1, 0, 0);";
const std::string kVersionTwoSchema =
    std::regex_replace(kVersionOneSchema, std::regex("VALUES\\('schema', '1'\\)"), "VALUES('schema', '2')") +
    "CREATE INDEX echo_days_by_echo ON echo_days(echo, date);";

// A history of an earlier version is upgraded by the first run that
// records into it, in the transaction that records the days: its rows
// stay, the index and the partial days come, and a run that cannot finish
// leaves it as it was.
TEST(History, AnEarlierVersionIsUpgradedWithTheDaysRecorded) {
  VK_NOT_FOR_THE_WINDOWS_PROGRAM("it sets a Linux file size limit (RLIMIT_FSIZE), which ends wine itself with SIGXFSZ");
  for (const std::string& schema : {kVersionOneSchema, kVersionTwoSchema}) {
    SCOPED_TRACE(schema.substr(schema.find("'schema'"), 14));
    TempDir dir;
    WriteFile("logs/mutil.log", CrLf({SessionStart("Mar 01 2017"), ImportLine("A")}));
    Sqlite("history.db", schema + kOldDays);
    struct stat st;
    ASSERT_EQ(::stat("history.db", &st), 0);
    const std::string before = ReadFile("history.db");

    RunOptions cramped;  // no room for the new pages: the upgrade fails half-way
    cramped.file_size_limit = st.st_size;
    RunResult failed = RunVeskarune(dir.path(), {"--history", "history.db", "0", "My", "BBS"}, cramped);
    EXPECT_EQ(failed.exit_status, 1);
    EXPECT_NE(failed.err.find("History: cannot record history.db: "), std::string::npos) << failed.err;
    EXPECT_TRUE(ReadFile("history.db") == before) << "a failed upgrade changed the database";

    RunResult run = RunVeskarune(dir.path(), {"--history", "history.db", "0", "My", "BBS"});
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(Sqlite("history.db", "SELECT value FROM meta WHERE key = 'schema'"), "3\n");
    EXPECT_EQ(Sqlite("history.db", "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'echo_days' "
                                   "AND sql IS NOT NULL"),
              "echo_days_by_echo\n");
    EXPECT_EQ(Sqlite("history.db", "SELECT date, incoming, partial FROM days ORDER BY date"),
              "2017-02-26|4|0\n2017-02-27|1|1\n2017-03-01|1|1\n");
    EXPECT_EQ(Sqlite("history.db", kEchoes), "2017-02-26|OLD|4|0|0\n2017-02-27|OLD|1|0|0\n2017-03-01|A|1|0|0\n");
    EXPECT_EQ(Sqlite("history.db", "PRAGMA integrity_check"), "ok\n");
    // The query a period report makes of one echo uses the index.
    EXPECT_NE(Sqlite("history.db", "EXPLAIN QUERY PLAN SELECT date FROM echo_days WHERE echo = 'A' AND date <= "
                                   "'2017-03-31' ORDER BY date DESC LIMIT 1")
                  .find("USING COVERING INDEX echo_days_by_echo"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace vk::test

namespace vk::test {
namespace {

// SQLite's check reads the whole file: a small history is checked on every
// run, one over 64 MiB on the first run of each week, the day of the check
// kept in meta.
TEST(History, ALargeHistoryIsCheckedOnTheFirstRunOfAWeek) {
  TempDir dir;
  WriteFile("logs/mutil.log", CrLf({SessionStart("Mar 01 2017"), ImportLine("A")}));
  auto run = [&] {
    RunResult result = RunVeskarune(dir.path(), {"--history", "history.db", "0", "My", "BBS"}, "2017-03-01 12:00:00");
    EXPECT_EQ(result.exit_status, 0) << result.err;
    return Sqlite("history.db", "SELECT value FROM meta WHERE key = 'checked'");
  };
  run();  // a new database: nothing to check yet
  EXPECT_EQ(run(), "2017-03-01\n") << "a small history is checked on every run";
  struct Case {
    const char* last_checked;
    const char* after;
  };
  const Case cases[] = {
      {"2017-02-28", "2017-02-28\n"},  // checked this week: not again
      {"2017-02-23", "2017-02-23\n"},  // six days ago
      {"2017-02-22", "2017-03-01\n"},  // a week ago: checked again
      {"2017-03-05", "2017-03-01\n"},  // a clock set back
      {"sometime", "2017-03-01\n"},
  };
  Sqlite("history.db", "CREATE TABLE padding(b BLOB); INSERT INTO padding VALUES(zeroblob(68 * 1024 * 1024))");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last_checked);
    Sqlite("history.db", std::string("UPDATE meta SET value = '") + c.last_checked + "' WHERE key = 'checked'");
    EXPECT_EQ(run(), c.after);
  }
}

}  // namespace
}  // namespace vk::test

namespace vk::test {
namespace {

// The nightly run fills what the history lacks: from the day after its
// last whole day before the chosen one, at most 31 days back, as far as
// the logs read still hold the days. A day the BBS was down stays missing.
// The report and the console stay the chosen day's.
TEST(History, TheNextNightFillsTheDaysTheHistoryLacks) {
  // Sessions on every day from 1 January to 9 March 2017 but 5 March, and
  // the first poll of 10 March; the run reports 9 March at 00:10 on the
  // 10th.
  auto log_from = [](int first_day_of_year) {
    std::string log;
    for (int d = first_day_of_year; d <= 69; ++d) {
      const int64_t day = DaysFromCivil({2017, 1, 1}) + d - 1;
      if (day == DaysFromCivil({2017, 3, 5})) continue;
      log += CrLf({SessionStart(DateText(Regional::English(), CivilFromDays(day)).c_str()), ImportLine("A")});
    }
    return log;
  };
  const std::string& schema = kVersionThreeSchema;
  auto day_row = [](const char* date, int partial) {
    return std::string("INSERT INTO days VALUES('") + date + "', 1, 99, 0, 0, 0, 'x', " + std::to_string(partial) +
           ", NULL);";
  };
  struct Case {
    const char* what;
    int log_from;         // the log's first day, of the year
    std::string history;  // planted before the run; empty: none
    const char* first;    // the first day recorded by the run
    size_t recorded;      // days the run recorded (its own partial one too)
    const char* untouched = nullptr;  // a planted day left as it was
  };
  const Case cases[] = {
      {"a new history: 31 days back", 1, "", "2017-02-06", 32},
      {"the last whole day two days back, the day after partial", 1,
       schema + day_row("2017-03-06", 0) + day_row("2017-03-07", 1), "2017-03-07", 4, "2017-03-06|99"},
      {"the last whole day 40 days back", 1, schema + day_row("2017-01-28", 0), "2017-02-06", 32, "2017-01-28|99"},
      {"the days to fill rotated away", 67, schema + day_row("2017-03-01", 0), "2017-03-08", 3, "2017-03-01|99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFile("logs/mutil.log", log_from(c.log_from));
    if (!c.history.empty()) Sqlite("history.db", c.history);
    const RunResult plain = RunVeskarune(dir.path(), {"1", "My", "BBS"}, "2017-03-10 00:10:00");
    const std::string report = ReadFile("countech.rpt");
    const RunResult run = RunVeskarune(dir.path(), {"--history", "history.db", "1", "My", "BBS"}, "2017-03-10 00:10:00");
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.out, plain.out);
    EXPECT_EQ(ReadFile("countech.rpt"), report);
    const std::string recorded =
        Sqlite("history.db", "SELECT min(date), count(*), sum(partial), count(CASE WHEN date = '2017-03-05' THEN 1 "
                             "END) FROM days WHERE recorded = '2017-03-10T00:10:00'");
    EXPECT_EQ(recorded, std::string(c.first) + "|" + std::to_string(c.recorded) + "|1|0\n");
    if (c.untouched) {
      const std::string date = std::string(c.untouched).substr(0, 10);
      EXPECT_EQ(Sqlite("history.db", "SELECT date, incoming FROM days WHERE date = '" + date + "'"),
                std::string(c.untouched) + "\n");
    }
  }
}

}  // namespace
}  // namespace vk::test

namespace vk::test {
namespace {

// A day seen again is rewritten whole when anything of its echoes changed,
// whether its echo rows carry a digest (recorded by this version) or not
// (recorded before, read back row by row), and left as it was when nothing
// did; the day's totals always add up to its echoes' rows.
TEST(History, ADaySeenAgainIsRewrittenWhenAnyEchoChanged) {
  const std::vector<std::string> first = {SessionStart("Mar 01 2017"), ImportLine("A"), ExportLine("A"), DupeLine("B")};
  struct Case {
    const char* what;
    std::vector<std::string> again;  // the day's lines the second time
    const char* echoes;              // the day's echo rows afterwards
  };
  const Case cases[] = {
      {"nothing changed", first, "A|1|1|0\nB|0|0|1\n"},
      {"only the duplicates",
       {SessionStart("Mar 01 2017"), ImportLine("A"), ExportLine("A"), DupeLine("B"), DupeLine("B")},
       "A|1|1|0\nB|0|0|2\n"},
      {"a duplicate moved to another echo",
       {SessionStart("Mar 01 2017"), ImportLine("A"), ExportLine("A"), DupeLine("A")},
       "A|1|1|1\n"},
      {"a name in other letters",
       {SessionStart("Mar 01 2017"), ImportLine("a"), ExportLine("A"), DupeLine("B")},
       "A|0|1|0\nB|0|0|1\na|1|0|0\n"},
      {"the same totals, other echoes",
       {SessionStart("Mar 01 2017"), ImportLine("C"), ExportLine("A"), DupeLine("B")},
       "A|0|1|0\nB|0|0|1\nC|1|0|0\n"},
      // Each row held matches one seen: only their number tells them apart.
      {"an echo more, after those held",
       {SessionStart("Mar 01 2017"), ImportLine("A"), ExportLine("A"), DupeLine("B"), ImportLine("C")},
       "A|1|1|0\nB|0|0|1\nC|1|0|0\n"},
  };
  for (const bool digest : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (digest ? "" : ", recorded without a digest"));
      TempDir dir;
      WriteFile("logs/mutil.log", CrLf(first));
      ASSERT_EQ(RunVeskarune(dir.path(), {"--history", "history.db", "1", "My", "BBS"}, "2017-03-02 00:10:00")
                    .exit_status,
                0);
      if (!digest) Sqlite("history.db", "UPDATE days SET echo_digest = NULL");
      WriteFile("logs/mutil.log", CrLf(c.again));
      ASSERT_EQ(RunVeskarune(dir.path(), {"--history", "history.db", "1", "My", "BBS"}, "2017-03-02 00:20:00")
                    .exit_status,
                0);
      EXPECT_EQ(Sqlite("history.db", "SELECT echo, incoming, outgoing, duplicates FROM echo_days ORDER BY echo"),
                c.echoes);
      EXPECT_EQ(Sqlite("history.db", "SELECT d.incoming = SUM(e.incoming) AND d.outgoing = SUM(e.outgoing) AND "
                                     "d.duplicates = SUM(e.duplicates) FROM days d JOIN echo_days e USING (date)"),
                "1\n");
      EXPECT_EQ(Sqlite("history.db", "SELECT recorded FROM days"), "2017-03-02T00:20:00\n");
    }
  }
}

}  // namespace
}  // namespace vk::test

namespace vk::test {
namespace {

// Four days of sessions and the fifth's first poll, as the log stands on
// the night of the 5th; the history holds the first day whole and the
// second's first poll, from the night of the 2nd.
const std::vector<std::string> kTwoDays = {SessionStart("Mar 01 2017"), ImportLine("A"), SessionStart("Mar 02 2017"),
                                           ImportLine("B")};
std::vector<std::string> FiveDays() {
  std::vector<std::string> lines = kTwoDays;
  lines.insert(lines.end(), {ExportLine("A"), SessionStart("Mar 03 2017"), ImportLine("A"), ImportLine("C"),
                             SessionStart("Mar 04 2017"), DupeLine("A"), SessionStart("Mar 05 2017"), ImportLine("D")});
  return lines;
}
const std::vector<std::string> kNight = {"--history", "history.db", "1", "My", "BBS"};
const char* const kFifthNight = "2017-03-05 00:10:00";
const char* const kSixthNight = "2017-03-06 00:10:00";

void PlantFiveDays(const TempDir& dir) {
  WriteFile("logs/mutil.log", CrLf(kTwoDays));
  ASSERT_EQ(RunVeskarune(dir.path(), kNight, "2017-03-02 00:10:00").exit_status, 0);
  WriteFile("logs/mutil.log", CrLf(FiveDays()));
}

// "date incoming outgoing duplicates" a line, " partial" after a partial day.
std::string Days() {
  return Sqlite("history.db",
                "SELECT date, incoming, outgoing, duplicates || IIF(partial, ' partial', '') FROM days ORDER BY date",
                " ");
}

// A night that goes wrong, then the next good night: however the first one
// ended, the second leaves every day the log holds recorded whole.
TEST(History, TheNextGoodNightMendsWhatANightLeft) {
  VK_NOT_FOR_THE_WINDOWS_PROGRAM("it kills the run and holds SQLite's POSIX locks from a Linux process");
  const std::string recorded = "2017-03-01 1 0 0\n2017-03-02 1 1 0\n2017-03-03 2 0 0\n2017-03-04 0 0 1\n"
                               "2017-03-05 1 0 0 partial\n";
  const std::string mended = std::regex_replace(recorded, std::regex(" partial"), "");
  struct Case {
    const char* what;
    std::function<pid_t()> before;  // a process of the case's, waited for after the night
    std::string stop_at;            // a call at which the night is killed
    int status;
    std::string err;                // a pattern
    std::string days;               // the history after the night
  };
  const std::string untouched = "2017-03-01 1 0 0\n2017-03-02 1 0 0 partial\n";
  const Case cases[] = {
      // The journal written and synced, the database written, not synced:
      // SQLite syncs the journal, its folder, the journal's header, then
      // the database.
      {"killed in the middle of its recording", [] { return pid_t{0}; }, "sync:4", 128 + SIGKILL, "", "-"},
      {"another program holds the lock past the bound", [] { return HoldLocked("history.db", 3500); }, "", 1,
       "History: cannot record history.db: database is locked \\(held by another program for more than 3 "
       "seconds\\)\r\n",
       untouched},
      {"another program holds the lock for a second", [] { return HoldLocked("history.db", 1000); }, "", 0, "",
       recorded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    PlantFiveDays(dir);
    const std::string before = ReadFile("history.db");
    const pid_t other = c.before();
    RunOptions options;
    options.now = kFifthNight;
    options.stop_at_call = c.stop_at;
    options.when_stopped = [](int pid) { ::kill(pid, SIGKILL); };
    const RunResult night = RunVeskarune(dir.path(), kNight, options);
    if (other > 0) ::waitpid(other, nullptr, 0);
    EXPECT_EQ(night.exit_status, c.status);
    EXPECT_TRUE(std::regex_match(night.err, std::regex(c.err))) << night.err;
    if (c.days == "-") {
      EXPECT_TRUE(FileExists("history.db-journal") && ReadFile("history.db") != before)
          << "the kill came before the database was written, or after the recording";
    } else {
      EXPECT_EQ(Days(), c.days);
    }
    const RunResult next = RunVeskarune(dir.path(), kNight, kSixthNight);
    EXPECT_EQ(next.exit_status, 0) << next.err;
    EXPECT_EQ(next.err, "");
    EXPECT_EQ(Days(), mended);
    EXPECT_EQ(Sqlite("history.db", "PRAGMA integrity_check"), "ok\n");
    EXPECT_FALSE(FileExists("history.db-journal"));
  }
}

// The days CSVs of the nights, appended, hold each day once: a night that
// found no session of its day, or whose history did not take its days,
// writes the first line alone, and the next good night the days it filled.
TEST(History, TheNightsDaysCsvsAppendedHoldEachDayOnce) {
  VK_NOT_FOR_THE_WINDOWS_PROGRAM("it holds SQLite's POSIX locks from a Linux process");
  TempDir dir;
  WriteFile("logs/mutil.log",
            CrLf({SessionStart("Mar 01 2017"), ImportLine("A"), SessionStart("Mar 02 2017"), ImportLine("B")}));
  const std::vector<std::string> night = {"--history", "history.db", "--days-csv", "night.csv", "1", "My", "BBS"};
  std::string appended;
  auto run = [&](const char* now, int status) {
    const RunResult result = RunVeskarune(dir.path(), night, now);
    EXPECT_EQ(result.exit_status, status) << now << ": " << result.err;
    const std::string csv = ReadFile("night.csv");
    EXPECT_TRUE(csv.starts_with("date,echo,incoming,outgoing,duplicates\r\n")) << now;
    appended += csv.substr(csv.find('\n') + 1);
  };
  run("2017-03-02 00:10:00", 0);
  // The BBS was down on the 3rd: no session of the day.
  WriteFile("logs/mutil.log", CrLf({SessionStart("Mar 01 2017"), ImportLine("A"), SessionStart("Mar 02 2017"),
                                    ImportLine("B"), ImportLine("B"), SessionStart("Mar 04 2017"), ImportLine("C")}));
  run("2017-03-04 00:10:00", 1);
  EXPECT_EQ(appended, "2017-03-01,A,1,0,0\r\n");
  // Another program holds the history past the bound.
  WriteFile("logs/mutil.log", ReadFile("logs/mutil.log") + CrLf({SessionStart("Mar 05 2017"), ImportLine("D")}));
  const pid_t holder = HoldLocked("history.db", 3500);
  run("2017-03-05 00:10:00", 1);
  ::waitpid(holder, nullptr, 0);
  EXPECT_EQ(appended, "2017-03-01,A,1,0,0\r\n");
  run("2017-03-06 00:10:00", 0);
  EXPECT_EQ(appended, "2017-03-01,A,1,0,0\r\n2017-03-02,B,2,0,0\r\n2017-03-04,C,1,0,0\r\n2017-03-05,D,1,0,0\r\n");
}

// A history its user switched to write-ahead logging (sqlite3's PRAGMA
// journal_mode=WAL) is recorded into and read as any other; the nightly run
// leaves no file of SQLite's beside it (a reader leaves the two WAL keeps,
// which the next run that writes takes away).
TEST(History, AHistoryInWriteAheadLoggingIsRecordedAndRead) {
  TempDir dir;
  PlantFiveDays(dir);
  ASSERT_EQ(Sqlite("history.db", "PRAGMA journal_mode=WAL"), "wal\n");
  const std::vector<std::string> files = {"countech.rpt", "history.db", "logs/", "logs/mutil.log"};
  const RunResult night = RunVeskarune(dir.path(), kNight, kFifthNight);
  EXPECT_EQ(night.exit_status, 0) << night.err;
  EXPECT_EQ(Days(), "2017-03-01 1 0 0\n2017-03-02 1 1 0\n2017-03-03 2 0 0\n2017-03-04 0 0 1\n2017-03-05 1 0 0 partial\n");
  EXPECT_EQ(FilesBelow("."), files);
  const RunResult period = RunVeskarune(dir.path(), {"--history", "history.db", "--period", "2017-03-01..2017-03-04"},
                                        "2017-03-05 08:00:00");
  EXPECT_EQ(period.exit_status, 0) << period.err;
  EXPECT_NE(period.out.find("4 of 4 days recorded"), std::string::npos) << period.out;
  EXPECT_EQ(RunVeskarune(dir.path(), kNight, kSixthNight).exit_status, 0);
  EXPECT_EQ(FilesBelow("."), files);
}

// A partial day is replaced by a partial one only when that saw at least as
// much of it, as many sessions and as many lines; a whole day never by a
// partial one.
TEST(History, APartialDayIsReplacedOnlyByOneThatSawAsMuch) {
  struct Case {
    const char* what;
    int sessions, incoming, partial;  // of the day the history holds
    const char* after;                // sessions|incoming|partial, and whether it was replaced
  };
  // The run sees the day partial (it is the run's own date): 2 sessions, 3 lines.
  const Case cases[] = {
      {"it saw less", 1, 2, 1, "2|3|1|replaced"},
      {"it saw as much", 2, 3, 1, "2|3|1|replaced"},
      {"it saw fewer sessions", 3, 1, 1, "3|1|1|kept"},
      {"it saw fewer lines", 2, 4, 1, "2|4|1|kept"},
      {"a whole day", 1, 1, 0, "1|1|0|kept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFile("logs/mutil.log", CrLf({SessionStart("Mar 01 2017"), ImportLine("A"), ImportLine("A"),
                                      SessionStart("Mar 01 2017"), ImportLine("A")}));
    Sqlite("history.db", kVersionThreeSchema + "INSERT INTO days VALUES('2017-03-01', " + std::to_string(c.sessions) +
                             ", " + std::to_string(c.incoming) + ", 0, 0, 0, 'before', " + std::to_string(c.partial) +
                             ", NULL);");
    ASSERT_EQ(RunVeskarune(dir.path(), {"--history", "history.db", "0", "My", "BBS"}, "2017-03-01 12:00:00").exit_status, 0);
    EXPECT_EQ(Sqlite("history.db", "SELECT sessions, incoming, partial, IIF(recorded = 'before', 'kept', 'replaced') "
                                   "FROM days"),
              std::string(c.after) + "\n");
  }
}

// A session headed the reported day by a clock set ahead, inside a day the
// history lacks: the report begins there, as its search finds it, and the
// day it stands in is recorded whole with it, its own session and that one;
// the reported day holds its own session alone.
TEST(History, ADayTheReportBeginsInsideIsRecordedWhole) {
  TempDir dir;
  WriteFile("logs/mutil.log",
            CrLf({SessionStart("Feb 27 2017"), ImportLine("A"), SessionStart("Mar 01 2017"), ImportLine("B"),
                  SessionStart("Feb 28 2017"), ImportLine("C"), SessionStart("Mar 01 2017"), ImportLine("D")}));
  const RunResult run = RunVeskarune(dir.path(), {"--history", "history.db", "1", "My", "BBS"}, "2017-03-02 00:10:00");
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out, Summary(3, 0, 0, 0));  // B, C and D: from the first session headed 1 March
  EXPECT_EQ(Sqlite("history.db", "SELECT date, sessions, incoming, partial FROM days ORDER BY date"),
            "2017-02-27|2|2|0\n2017-02-28|1|1|0\n2017-03-01|1|1|0\n");
  EXPECT_EQ(Sqlite("history.db", kEchoes), "2017-02-27|A|1|0|0\n2017-02-27|B|1|0|0\n2017-02-28|C|1|0|0\n"
                                           "2017-03-01|D|1|0|0\n");
}

// A stop signal ends the wait for another program's lock on the history:
// the run ends as a stop between its steps does, the history as it was.
TEST(History, AStopSignalEndsTheWaitForAnotherProgramsLock) {
  VK_NOT_FOR_THE_WINDOWS_PROGRAM("it holds SQLite's POSIX locks from a Linux process and sends a POSIX signal");
  TempDir dir;
  PlantFiveDays(dir);
  const std::string before = ReadFile("history.db");
  const pid_t holder = HoldLocked("history.db", 20000);
  ASSERT_GT(holder, 0);
  RunOptions options;
  options.now = kFifthNight;
  options.stop_at_call = "open:history.db";
  std::chrono::steady_clock::time_point sent;
  options.when_stopped = [&](int pid) {
    ::kill(pid, SIGTERM);
    sent = std::chrono::steady_clock::now();
  };
  const RunResult night = RunVeskarune(dir.path(), kNight, options);
  const auto took = std::chrono::steady_clock::now() - sent;
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  EXPECT_EQ(night.exit_status, 128 + SIGTERM);
  EXPECT_LT(took, std::chrono::seconds(2));
  EXPECT_TRUE(night.err.ends_with("Stopped by SIGTERM: the working files are removed; do not post countech.rpt\r\n"))
      << night.err;
  EXPECT_TRUE(ReadFile("history.db") == before);
  EXPECT_EQ(FilesBelow("."), (std::vector<std::string>{"countech.rpt", "history.db", "logs/", "logs/mutil.log"}));
}

// Whatever stands at a name SQLite keeps beside the database, a run never
// opens it: a FIFO there cannot hold the run up, a link or a file another
// name shares is never written, and no file appears beside them. The run
// says so and ends with status 1; a period report too.
TEST(History, WhatStandsBesideTheDatabaseIsNeverOpened) {
  VK_NOT_FOR_THE_WINDOWS_PROGRAM("FIFOs, sockets and POSIX links are Linux's");
  struct Case {
    const char* what;
    const char* name;
    std::function<void()> plant;
    const char* reason;
  };
  const Case cases[] = {
      {"a FIFO at the journal's name", "history.db-journal", [] { ::mkfifo("history.db-journal", 0666); },
       "history.db-journal is not a regular file"},
      {"a socket at the shared memory's name", "history.db-shm", [] { MakeSocket("history.db-shm"); },
       "history.db-shm is not a regular file"},
      {"a hard link at the write-ahead log's name", "history.db-wal",
       [] {
         WriteFile("notes.txt", "the sysop's notes\n");
         fs::create_hard_link("notes.txt", "history.db-wal");
       },
       "history.db-wal shares its file with another name"},
      {"a link at the journal's name to a file elsewhere", "history.db-journal",
       [] {
         WriteFile("elsewhere.txt", "not the journal\n");
         fs::create_symlink("elsewhere.txt", "history.db-journal");
       },
       "history.db-journal is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    PlantFiveDays(dir);
    const std::string before = ReadFile("history.db");
    c.plant();
    const std::vector<std::string> files = FilesBelow(".");
    const RunResult night = RunVeskarune(dir.path(), kNight, kFifthNight);
    EXPECT_FALSE(night.timed_out);
    EXPECT_EQ(night.exit_status, 1);
    EXPECT_EQ(night.err, std::string("History: cannot record history.db: ") + c.reason + "\r\n");
    EXPECT_TRUE(ReadFile("history.db") == before) << "the history changed";
    EXPECT_EQ(FilesBelow("."), files);
    const RunResult period = RunVeskarune(dir.path(), {"--history", "history.db", "--period", "month"}, kFifthNight);
    EXPECT_FALSE(period.timed_out);
    EXPECT_EQ(period.exit_status, 1);
    EXPECT_EQ(period.err, std::string("veskarune: cannot read the history history.db: ") + c.reason + "\n");
    fs::remove(c.name);
    // With the name cleared, the next night fills what that one could not.
    EXPECT_EQ(RunVeskarune(dir.path(), kNight, kSixthNight).exit_status, 0);
    EXPECT_EQ(Days(), "2017-03-01 1 0 0\n2017-03-02 1 1 0\n2017-03-03 2 0 0\n2017-03-04 0 0 1\n2017-03-05 1 0 0\n");
  }
}

// A period report only reads: over a journal that a killed recording left
// it says so and what mends it, and reads the history once the next night
// has rolled the journal back.
TEST(History, APeriodReportOverAJournalToRollBackSaysSo) {
  VK_NOT_FOR_THE_WINDOWS_PROGRAM("it kills the run with a POSIX signal");
  TempDir dir;
  PlantFiveDays(dir);
  RunOptions options;
  options.now = kFifthNight;
  options.stop_at_call = "sync:4";  // the database written, the journal not yet gone
  options.when_stopped = [](int pid) { ::kill(pid, SIGKILL); };
  ASSERT_EQ(RunVeskarune(dir.path(), kNight, options).exit_status, 128 + SIGKILL);
  ASSERT_TRUE(FileExists("history.db-journal"));
  const std::string database = ReadFile("history.db"), journal = ReadFile("history.db-journal");
  const std::vector<std::string> period = {"--history", "history.db", "--period", "2017-03-01..2017-03-04"};
  RunResult report = RunVeskarune(dir.path(), period, "2017-03-05 08:00:00");
  EXPECT_EQ(report.exit_status, 1);
  EXPECT_EQ(report.err, "veskarune: cannot read the history history.db: a recording that did not finish left "
                        "history.db-journal, which only a run that may write the history rolls back (a period "
                        "report only reads it): the next nightly run with --history mends it\n");
  EXPECT_TRUE(ReadFile("history.db") == database && ReadFile("history.db-journal") == journal);
  ASSERT_EQ(RunVeskarune(dir.path(), kNight, kSixthNight).exit_status, 0);
  report = RunVeskarune(dir.path(), period, "2017-03-06 08:00:00");
  EXPECT_EQ(report.exit_status, 0) << report.err;
  EXPECT_NE(report.out.find("4 of 4 days recorded"), std::string::npos) << report.out;
}

}  // namespace
}  // namespace vk::test
