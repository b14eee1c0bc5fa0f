// Nothing the user owns is overwritten: output paths that lead to a file of
// the run or to something that is not a regular file, hard links at the
// names the run writes, the modes of replaced outputs, and runs stopped by
// a signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>

#include "e2e_util.h"

namespace fs = std::filesystem;

namespace vk::test {
namespace {

const std::string kOldReport = "yesterday's report\r\n";

TEST(Ownership, OutputPathsLeadingToFilesOfTheRunAreUsageErrors) {
  struct Case {
    std::vector<std::string> options;
    std::function<void(const std::string& dir)> plant;
    std::string problem;  // what the line says after "veskarune: "
    // A Linux symbolic link or socket, which wine shows a Windows program
    // as neither.
    bool linux_only = false;
  };
  auto nothing = [](const std::string&) {};
  const Case cases[] = {
      {{"--json", "logs/mutil.log"}, nothing, "--json logs/mutil.log: that is the log logs/mutil.log"},
      {{"--csv", "./logs/../logs/mutil.log"}, nothing,
       "--csv ./logs/../logs/mutil.log: that is the log logs/mutil.log"},
      {{"--json", "link.json"}, [](const std::string&) { fs::create_symlink("logs/mutil.log", "link.json"); },
       "--json link.json: that is the log logs/mutil.log"},
      {{"--json", "hard.json"}, [](const std::string&) { fs::create_hard_link("logs/mutil.log", "hard.json"); },
       "--json hard.json: that is the log logs/mutil.log"},
      {{"--json", "countech.rpt"}, nothing, "--json countech.rpt: that is the report countech.rpt"},
      {{"--json", "logread.txt"}, nothing, "--json logread.txt: that is the working file logread.txt"},
      {{"--csv=echocomb.rpt"}, nothing, "--csv echocomb.rpt: that is the working file echocomb.rpt"},
      {{"--json", "a.json", "--csv", "a.json"}, nothing, "--json a.json: --csv writes there too"},
      {{"--json", "a.json", "--csv", "b.csv"}, [](const std::string&) { fs::create_symlink("a.json", "b.csv"); },
       "--json a.json: --csv writes there too", true},
      {{"--json", "a.json", "--csv", "b.csv"},
       [](const std::string&) {
         WriteFile("a.json", "{}\n");
         fs::create_hard_link("a.json", "b.csv");
       },
       "--json a.json: --csv writes there too"},
      {{"--json", "sub"}, [](const std::string&) { fs::create_directory("sub"); }, "--json sub: that is a directory"},
      {{"--json", "fifo.json"}, [](const std::string&) { ASSERT_EQ(::mkfifo("fifo.json", 0644), 0); },
       "--json fifo.json: that is not a regular file"},
      {{"--json", "sock.json"}, [](const std::string&) { MakeSocket("sock.json"); },
       "--json sock.json: that is not a regular file", true},
      {{"--json", "/dev/null"}, nothing, "--json /dev/null: that is not a regular file"},
      {{"--csv", "/dev/full"}, nothing, "--csv /dev/full: that is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.options));
    if (c.linux_only && TestingWindowsProgram()) {
      NotForTheWindowsProgram(c.problem, "a Linux symbolic link or socket, which wine does not show a Windows program");
      continue;
    }
    TempDir dir;
    WriteFile("logs/mutil.log", kLog);
    WriteFile("countech.rpt", kOldReport);
    c.plant(dir.path());
    const std::vector<std::string> before = FilesBelow(".");
    std::vector<std::string> args = c.options;
    args.insert(args.end(), kMyBbs.begin(), kMyBbs.end());
    RunResult run = RunVeskarune(dir.path(), args);
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, WithTheLogNameOfTheProgram("veskarune: " + c.problem + "; see veskarune --help\n"));
    EXPECT_EQ(FilesBelow("."), before);
    EXPECT_EQ(ReadFile("logs/mutil.log"), kLog);
    EXPECT_EQ(ReadFile("countech.rpt"), kOldReport);
  }
  // A link to the user's own regular file is followed, as before.
  VK_NOT_FOR_THE_WINDOWS_PROGRAM("the link is a Linux symbolic link, which wine shows a Windows program as the file "
                                 "itself: the program replaces it as such");
  TempDir dir;
  WriteFile("logs/mutil.log", kLog);
  const std::string own = dir.path() + ".own.json";
  WriteFile(own, "old\n");
  fs::create_symlink(own, "day.json");
  EXPECT_EQ(RunVeskarune(dir.path(), {"--json", "day.json", "0", "My", "BBS"}).exit_status, 0);
  EXPECT_TRUE(fs::is_symlink("day.json"));
  EXPECT_TRUE(ReadFile(own).starts_with("{\n  \"bbs\": \"My BBS\""));
  fs::remove(own);
}

// A path that becomes such a thing while the run goes on is refused when
// the output is written; what stands there is left as it is. The run is
// stopped at a chosen call while the path is changed.
TEST(Ownership, APathThatChangesDuringTheRunIsRefusedWhenWritten) {
  VK_NOT_FOR_THE_WINDOWS_PROGRAM("it stops the run at a C library call of the Linux program's");
  struct Case {
    const char* what;
    const char* stop_at;  // before the output is checked, or after (just before its rename)
    std::function<void()> change;
    std::string reason;
  };
  const Case cases[] = {
      {"a FIFO, before the check", "open:countech.rpt", [] { ASSERT_EQ(::mkfifo("day.json", 0644), 0); },
       "that is not a regular file"},
      {"a hard link to the log, before the check", "open:countech.rpt",
       [] { fs::create_hard_link("logs/mutil.log", "day.json"); }, "that is the log logs/mutil.log"},
      {"a FIFO, just before the rename", "fchmod:", [] { ASSERT_EQ(::mkfifo("day.json", 0644), 0); },
       "Access denied"},
      {"a hard link to the log, just before the rename", "fchmod:",
       [] { fs::create_hard_link("logs/mutil.log", "day.json"); }, "Access denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFile("logs/mutil.log", kLog);
    RunOptions options;
    options.stop_at_call = c.stop_at;
    options.when_stopped = [&](int) { c.change(); };
    RunResult run = RunVeskarune(dir.path(), {"--json", "day.json", "0", "My", "BBS"}, options);
    EXPECT_TRUE(run.stopped);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err, "Export: cannot write day.json: " + c.reason + "\r\n");
    EXPECT_EQ(ReadFile("logs/mutil.log"), kLog);
    struct stat st = {};
    EXPECT_EQ(::lstat("day.json", &st), 0);
    EXPECT_EQ(S_ISFIFO(st.st_mode), std::string(c.what).starts_with("a FIFO"));
    // Nothing of the run's is left: no working file, no temporary file.
    EXPECT_EQ(FilesBelow("."), (std::vector<std::string>{"countech.rpt", "day.json", "logs/", "logs/mutil.log"}));
  }
}

// An output written moments ago is the user's file like any other: a name
// that comes to share it while the next output is written is not replaced.
TEST(Ownership, AnOutputJustWrittenIsKeptFromTheNext) {
  VK_NOT_FOR_THE_WINDOWS_PROGRAM("it stops the run at a C library call of the Linux program's");
  TempDir dir;
  WriteFile("logs/mutil.log", kLog);
  RunOptions options;
  options.stop_at_call = "fchmod:2";  // the CSV's new file, written: the JSON is in place
  options.when_stopped = [&](int) { fs::create_hard_link("day.json", "day.csv"); };
  RunResult run = RunVeskarune(dir.path(), {"--json", "day.json", "--csv", "day.csv", "0", "My", "BBS"}, options);
  EXPECT_TRUE(run.stopped);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err, "Export: cannot write day.csv: Access denied\r\n");
  EXPECT_TRUE(fs::equivalent("day.json", "day.csv"));
  EXPECT_TRUE(ReadFile("day.csv").starts_with("{\n  \"bbs\": \"My BBS\""));
}

// The report is written in two steps, its footer appended to what the
// first wrote: a name that comes to share the report in between (a backup
// run at that moment) is not added to. The run says so and fails.
TEST(Ownership, TheReportsFooterIsNotAppendedToANameThatCameToShareIt) {
  VK_NOT_FOR_THE_WINDOWS_PROGRAM("it stops the run at a C library call of the Linux program's");
  TempDir dir;
  WriteFile("logs/mutil.log", kLog);
  RunOptions options;
  options.stop_at_call = "open:countech.rpt@2";  // the footer's open: the body is written
  std::string body;
  options.when_stopped = [&](int) {
    fs::create_hard_link("countech.rpt", "backup.rpt");
    body = ReadFile("backup.rpt");
  };
  const RunResult run = RunVeskarune(dir.path(), kMyBbs, options);
  EXPECT_TRUE(run.stopped);
  ASSERT_NE(body.find("   Echo "), std::string::npos) << "stopped before the body was written";
  // The report has no guard: the failure is fatal, and no summary is shown.
  EXPECT_EQ(run.exit_status, 217);
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(
      run.err.ends_with("veskarune: the run stopped in FOOTER at countech.rpt: another name shares the file; "
                        "it is not added to; the working files are left to show how far it came: do not "
                        "post the report\r\n"))
      << run.err;
  EXPECT_EQ(ReadFile("backup.rpt"), body);
  EXPECT_TRUE(fs::equivalent("backup.rpt", "countech.rpt"));
}

// Hard-link backups (cp -al, rsnapshot) share files by design: a hard link
// at a name the run writes is never written through. The name gets a file
// of its own; the other names keep their bytes.
TEST(Ownership, HardLinksAreNeverWrittenThrough) {
  VK_NOT_FOR_THE_WINDOWS_PROGRAM("a name sharing the log, which the run holds open for reading only, can neither be written nor removed on Windows: the run refuses it (Access denied) rather than replace it");
  const char* const names[] = {"logread.txt",  "logreado.txt", "logreaddp.txt", "logread1.txt", "logreado1.txt",
                               "logreadp1.rpt", "logreado2.txt", "logread.rpt", "echocnt.rpt",  "echocount.rpt",
                               "echocwd.rpt",  "echocomb.rpt", "logdupe.txt",  "countech.rpt"};
  TempDir clean;
  WriteFile("logs/mutil.log", kLog);
  ASSERT_EQ(RunVeskarune(clean.path(), kMyBbs).exit_status, 0);
  const std::string report = ReadFile("countech.rpt");
  for (const char* name : names) {
    for (bool to_log : {false, true}) {
      SCOPED_TRACE(std::string(name) + (to_log ? " linked to the log" : " linked to a file outside"));
      TempDir dir;
      WriteFile("logs/mutil.log", kLog);
      const std::string outside = dir.path() + ".outside";
      WriteFile(outside, "the user's own file\n");
      fs::create_hard_link(to_log ? "logs/mutil.log" : outside, name);
      RunResult run = RunVeskarune(dir.path(), kMyBbs);
      EXPECT_EQ(run.exit_status, 0) << run.out << run.err;
      EXPECT_EQ(ReadFile(outside), "the user's own file\n");
      EXPECT_EQ(ReadFile("logs/mutil.log"), kLog);
      EXPECT_EQ(ReadFile("countech.rpt"), report);
      EXPECT_EQ(FilesBelow("."), kReportAndLog);
      fs::remove(outside);
    }
  }
}

// A replaced output keeps the old file's permission bits but setuid,
// setgid and sticky; a new one gets 0666 less the umask. Either way it is
// the runner's file.
TEST(Ownership, OutputModes) {
  VK_NOT_FOR_THE_WINDOWS_PROGRAM("Unix file modes; on Windows the program keeps a file's read-only and hidden attributes");
  struct Case {
    int umask;
    int old_mode;  // -1: no file there before
    int mode;
  };
  const Case cases[] = {
      {022, -1, 0644}, {077, -1, 0600}, {0, -1, 0666}, {022, 0640, 0640}, {022, 06777, 0777}, {022, 0444, 0444},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << "umask " << c.umask << " old " << c.old_mode);
    TempDir dir;
    WriteFile("logs/mutil.log", kLog);
    for (const char* path : {"day.json", "day.csv"}) {
      if (c.old_mode < 0) continue;
      WriteFile(path, "old\n");
      // As root: the old file is another user's, the new one is root's.
      // (A change of owner clears setuid and setgid: the mode comes after.)
      if (::geteuid() == 0) {
        EXPECT_EQ(::chown(path, 65534, 65534), 0);
      }
      EXPECT_EQ(::chmod(path, static_cast<mode_t>(c.old_mode)), 0);
    }
    RunOptions options;
    options.umask = c.umask;
    RunResult run = RunVeskarune(dir.path(), {"--json", "day.json", "--csv", "day.csv", "0", "My", "BBS"}, options);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    for (const char* path : {"day.json", "day.csv"}) {
      struct stat st = {};
      EXPECT_EQ(::stat(path, &st), 0);
      EXPECT_EQ(st.st_mode & 07777, static_cast<mode_t>(c.mode)) << path;
      EXPECT_EQ(st.st_uid, ::geteuid()) << path;
    }
  }
}

// SIGTERM, SIGINT and SIGHUP at each stage of the run: the run removes its
// working files and any temporary output, ends by the signal, and the next
// run in the directory is whole.
TEST(Signals, EachSignalAtEachStageLeavesNothingOfTheRun) {
  VK_NOT_FOR_THE_WINDOWS_PROGRAM("POSIX signals; the Windows program's Ctrl+C, Ctrl+Break and console closing are console events, which a run without a console under wine does not receive");
  struct Stage {
    const char* what;
    const char* stop_at;
    bool report_made;  // the report was begun by then
    bool new_history;  // the history is made by this run
    bool recorded = false;  // the history was recorded by then: the outputs follow it
  };
  const Stage stages[] = {
      {"reading the log", "open:mutil.log", false, false},
      {"scanning", "open:logreado.txt", false, false},
      {"sorting", "open:logread1.txt", false, false},
      {"counting", "open:logread.rpt", false, false},
      {"merging", "open:echocomb.rpt", false, false},
      {"writing the report", "open:countech.rpt", true, false},
      {"reading what the history lacks", "open:history.db", false, false},
      {"recording the history", "open:history.db-journal", true, false},
      {"making the history", "open:history.db", true, true},
      {"writing an export", "fchmod:", true, false, true},
  };
  TempDir clean;
  WriteFile("logs/mutil.log", kLog);
  ASSERT_EQ(RunVeskarune(clean.path(), {"--history", "history.db", "0", "My", "BBS"}).exit_status, 0);
  const std::string report = ReadFile("countech.rpt");
  const std::string history = ReadFile("history.db");
  const std::string previous_export = "{\"the\": \"previous export\"}\n";
  for (const Stage& stage : stages) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
      SCOPED_TRACE(testing::Message() << stage.what << ", signal " << signal);
      TempDir dir;
      WriteFile("logs/mutil.log", kLog);
      WriteFile("day.json", previous_export);
      if (!stage.new_history) WriteFile("history.db", history);  // as a night before left it
      RunOptions options;
      options.stop_at_call = stage.stop_at;
      options.when_stopped = [&](int pid) { ::kill(pid, signal); };
      // A clock a day on: the history would change.
      options.now = "2017-03-02 10:00:00";
      RunResult run =
          RunVeskarune(dir.path(), {"--json", "day.json", "--history", "history.db", "1", "My", "BBS"}, options);
      EXPECT_TRUE(run.stopped);
      EXPECT_EQ(run.signal, signal);
      EXPECT_EQ(run.exit_status, 128 + signal);
      const std::string name = signal == SIGTERM ? "SIGTERM" : signal == SIGINT ? "SIGINT" : "SIGHUP";
      EXPECT_TRUE(run.err.ends_with("Stopped by " + name + ": the working files are removed; do not post countech.rpt\r\n"))
          << run.err;
      std::vector<std::string> left = {"day.json", "logs/", "logs/mutil.log"};
      if (!stage.new_history) left.insert(left.begin() + 1, "history.db");
      if (stage.report_made) left.insert(left.begin(), "countech.rpt");
      EXPECT_EQ(FilesBelow("."), left);
      // The outputs are written in turn, the history first: what the
      // signal came after is whole, what it came before as it was.
      EXPECT_EQ(ReadFile("day.json"), previous_export);
      if (stage.recorded) {
        EXPECT_EQ(Sqlite("history.db", "SELECT date, partial FROM days"), "2017-03-01|0\n");  // whole now
      } else if (!stage.new_history) {
        EXPECT_TRUE(ReadFile("history.db") == history) << "the history changed";
      }
      EXPECT_EQ(ReadFile("logs/mutil.log"), kLog);
      // The lock is free and the next run is whole.
      RunResult next = RunVeskarune(dir.path(), kMyBbs);
      EXPECT_EQ(next.exit_status, 0);
      EXPECT_EQ(ReadFile("countech.rpt"), report);
    }
  }
  // A signal the caller set to be ignored (nohup and SIGHUP) stays
  // ignored: the run completes.
  TempDir dir;
  WriteFile("logs/mutil.log", kLog);
  RunOptions options;
  options.ignored_signals = {SIGHUP};
  options.stop_at_call = "open:logread1.txt";
  options.when_stopped = [&](int pid) { ::kill(pid, SIGHUP); };
  RunResult run = RunVeskarune(dir.path(), {"--history", "history.db", "0", "My", "BBS"}, options);
  EXPECT_TRUE(run.stopped);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(ReadFile("countech.rpt"), report);
  EXPECT_EQ(FilesBelow("."), (std::vector<std::string>{"countech.rpt", "history.db", "logs/", "logs/mutil.log"}));
}

// A signal ends the run within two seconds wherever it is: in a call that
// never returns (a file on a disk that hangs), the run's own thread then
// never reaching its next check, as well as between its steps. What the run
// leaves is what a stop between its steps leaves.
TEST(Signals, AStopEndsTheRunWithinTwoSecondsWhereverItIs) {
  VK_NOT_FOR_THE_WINDOWS_PROGRAM("the call is held up by a library preloaded into a Linux process");
  struct Case {
    const char* what;
    const char* block_at;
    std::vector<std::string> args;
    std::vector<std::string> left;
    std::string err;  // the line standard error ends with
  };
  const std::string stopped = "Stopped by SIGTERM: the working files are removed; do not post countech.rpt\r\n";
  const std::vector<std::string> log_only = {"logs/", "logs/mutil.log"};
  const Case cases[] = {
      {"sorting", "block:logread1.txt", kMyBbs, log_only, stopped},
      {"writing the report", "block:countech.rpt", kMyBbs, log_only, stopped},
      {"making the history", "block:history.db", {"--history", "history.db", "0", "My", "BBS"},
       {"countech.rpt", "logs/", "logs/mutil.log"}, stopped},
      // Its new file, written, is removed before the end.
      {"putting an export in place", "block:day.json", {"--json", "day.json", "0", "My", "BBS"},
       {"countech.rpt", "logs/", "logs/mutil.log"}, stopped},
      {"putting a period report's output in place", "block:w.txt",
       {"--history", "history.db", "--period", "2017-03-01..2017-03-01", "--text", "w.txt"},
       {"history.db", "logs/", "logs/mutil.log"},
       "veskarune: stopped by SIGTERM: the outputs not yet written are as they were; do not post the period "
       "report\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFile("logs/mutil.log", kLog);
    if (c.args[0] == "--history" && c.args[2] == "--period") {
      ASSERT_EQ(RunVeskarune(dir.path(), {"--history", "history.db", "0", "My", "BBS"}).exit_status, 0);
      std::filesystem::remove("countech.rpt");
    }
    RunOptions options;
    options.stop_at_call = c.block_at;
    std::chrono::steady_clock::time_point sent;
    options.when_stopped = [&](int pid) {
      ::kill(pid, SIGTERM);
      sent = std::chrono::steady_clock::now();
    };
    const RunResult run = RunVeskarune(dir.path(), c.args, options);
    const auto took = std::chrono::steady_clock::now() - sent;
    EXPECT_TRUE(run.stopped);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.signal, SIGTERM);
    EXPECT_LT(took, std::chrono::seconds(2));
    EXPECT_TRUE(run.err.ends_with(c.err)) << run.err;
    EXPECT_EQ(FilesBelow("."), c.left);
  }
}

}  // namespace
}  // namespace vk::test
