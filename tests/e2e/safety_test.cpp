// Runs in a directory other programs write: links, FIFOs and devices at the
// names the tool uses, a second run, file-size limits and a console that
// went away.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "e2e_util.h"

namespace fs = std::filesystem;

namespace vk::test {
namespace {

const char* const kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Every name the run writes or deletes; the log and the report stay.
const char* const kWrittenNames[] = {"logread.txt",  "logreado.txt",  "logreaddp.txt", "logread1.txt", "logreado1.txt",
                                     "logreadp1.rpt", "logreado2.txt", "logread.rpt",  "echocnt.rpt",  "echocount.rpt",
                                     "echocwd.rpt",   "echocomb.rpt",  "countech.rpt", "logdupe.txt"};

TEST(Safety, NoLinkAtAWorkingNameIsWrittenThrough) {
  VK_NOT_FOR_THE_WINDOWS_PROGRAM("a Linux symbolic link is no reparse point under wine: wine opens the file it names, which Windows itself never shows the program");
  for (const char* name : kWrittenNames) {
    SCOPED_TRACE(name);
    TempDir dir;
    WriteFile("logs/mutil.log", kLog);
    const std::string victim = dir.path() + ".victim";  // outside the directory
    const std::string absent = dir.path() + ".absent";
    WriteFile(victim, "keep me\n");
    struct Target {
      std::string path;
      bool exists;
    };
    for (const Target& target : {Target{victim, true}, Target{absent, false}, Target{"logs/mutil.log", true}}) {
      fs::remove(name);
      EXPECT_EQ(::symlink(target.path.c_str(), name), 0);
      RunResult run = RunVeskarune(dir.path(), kMyBbs);
      EXPECT_FALSE(run.timed_out);
      // "logdupe.txt" is only ever deleted: its link goes, the target stays.
      EXPECT_EQ(run.exit_status == 0, std::string(name) == "logdupe.txt") << target.path << "\n" << run.out << run.err;
      EXPECT_EQ(fs::exists(target.path), target.exists) << target.path;
    }
    EXPECT_EQ(ReadFile(victim), "keep me\n");
    EXPECT_EQ(ReadFile("logs/mutil.log"), kLog);
    fs::remove(victim);
  }
}

TEST(Safety, LinkedWorkingFilesAreRefusedWhereEachStepHandlesFailures) {
  VK_NOT_FOR_THE_WINDOWS_PROGRAM("a Linux symbolic link is no reparse point under wine: wine opens the file it names, which Windows itself never shows the program");
  struct Case {
    const char* name;
    int exit_status;
    std::string out_head;  // console text before the summary, if any
    std::string err_head;  // the first line on standard error
  };
  const Case cases[] = {
      // the scan reports it; closing the list never opened is fatal
      {"logread.txt", 217, "File Error - Please Check File EInOutError/Access denied\r\n",
       "veskarune: logread.txt: not a plain file (a symbolic link, FIFO, device or socket stands there)\r\n"
       "An unhandled exception occurred at $"},
      // a sort tells it on standard error and the run goes on
      {"logread1.txt", 1, "File Error - Please Check File EInOutError/Access denied\r\n",
       "Line sort: cannot create logread1.txt: Access denied\r\n"},
      // the duplicate counts report it in their own form
      {"logreadp1.rpt", 1, "File handling error occurred. Details: Access denied\r\n",
       "Line sort: cannot create logreadp1.rpt: Access denied\r\n"},
      // the report has no guard: fatal
      {"countech.rpt", 217, "", "An unhandled exception occurred at $"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile("logs/mutil.log", kLog);
    const std::string victim = dir.path() + ".victim";
    WriteFile(victim, "keep me\n");
    EXPECT_EQ(::symlink(victim.c_str(), c.name), 0);
    RunResult run = RunVeskarune(dir.path(), kMyBbs);
    EXPECT_EQ(run.exit_status, c.exit_status);
    EXPECT_TRUE(run.out.starts_with(c.out_head)) << run.out;
    EXPECT_TRUE(run.err.starts_with(c.err_head)) << run.err;
    if (c.exit_status == 217) {
      EXPECT_NE(run.err.find("EInOutError: "), std::string::npos) << run.err;
    }
    EXPECT_EQ(ReadFile(victim), "keep me\n");
    fs::remove(victim);
  }
}

TEST(Safety, SpecialFilesNeverBlockAndAreNotRead) {
  struct Case {
    const char* what;
    std::function<void()> plant;
    std::string out;
    std::string fatal_line;
  };
  const std::string denied = "File Error - Please Check File EInOutError/Access denied\r\n";
  const Case cases[] = {
      {"FIFO as the log", [] { ASSERT_EQ(::mkfifo("logs/mutil.log", 0644), 0); }, denied,
       "EInOutError: File not open"},
      {"endless device as the log",
       [] { ASSERT_EQ(::symlink("/dev/zero", "logs/mutil.log"), 0); }, denied, "EInOutError: File not open"},
      {"FIFO at a list the scan writes", [] { ASSERT_EQ(::mkfifo("logread.txt", 0644), 0); }, denied,
       "EInOutError: File not open"},
      {"FIFO at a file a merge reads", [] { ASSERT_EQ(::mkfifo("echocnt.rpt", 0644), 0); }, "",
       "EInOutError: Access denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fs::create_directory("logs");
    if (!fs::exists("logs/mutil.log") && std::string(c.what).find("log") == std::string::npos) {
      WriteFile("logs/mutil.log", kLog);
    }
    c.plant();
    RunResult run = RunVeskarune(dir.path(), kMyBbs);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, 217);
    EXPECT_EQ(run.out, c.out);
    size_t line2 = run.err.find("\r\n", run.err.find("An unhandled exception occurred at $")) + 2;
    EXPECT_EQ(run.err.substr(line2, run.err.find("\r\n", line2) - line2), c.fatal_line) << run.err;
  }
}

// Another run holds the directory: whether it holds it exclusively or a
// process shares it (a lock taken shared), this run stops at once.
TEST(Safety, ASecondRunInTheDirectoryStopsAtOnceAndTouchesNothing) {
  VK_NOT_FOR_THE_WINDOWS_PROGRAM("the other process's holds are Linux locks (flock), which wine does not show a Windows program; Windows programs meet FILE_SHARE_READ instead");
  for (int lock : {LOCK_EX, LOCK_SH}) {
    SCOPED_TRACE(lock == LOCK_EX ? "held exclusively" : "held shared");
    TempDir dir;
    WriteFile("logs/mutil.log", kLog);
    WriteFile("countech.rpt", "the first run's report\r\n");
    WriteFile("logread.txt", "the first run's list\r\n");
    int held = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    EXPECT_EQ(::flock(held, lock), 0);  // as a run in progress holds it
    RunResult run = RunVeskarune(dir.path(), kMyBbs);
    ::close(held);
    // Harmless and worth a retry: no fatal report, the status a scheduler
    // reads as "try again later".
    EXPECT_EQ(run.exit_status, 75);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "veskarune: another run is using this directory (" + dir.path() +
                           "); nothing was touched: try again later\r\n");
    EXPECT_EQ(FilesBelow("."), (std::vector<std::string>{"countech.rpt", "logread.txt", "logs/", "logs/mutil.log"}));
    EXPECT_EQ(ReadFile("countech.rpt"), "the first run's report\r\n");
    EXPECT_EQ(ReadFile("logread.txt"), "the first run's list\r\n");

    // Once the lock is free the same run completes.
    EXPECT_EQ(RunVeskarune(dir.path(), kMyBbs).exit_status, 0);
  }
}

// A directory whose lock cannot be had for another reason (it cannot be
// read, only written and entered) is not taken for one another run holds:
// the run goes on and completes.
TEST(Safety, ALockThatCannotBeHadIsNotAnotherRun) {
  VK_NOT_FOR_THE_WINDOWS_PROGRAM("the other process's holds are Linux locks (flock), which wine does not show a Windows program; Windows programs meet FILE_SHARE_READ instead");
  RunOptions options;
  options.user = UnprivilegedUserWhenRoot();  // permissions do not bind root
  if (::geteuid() == 0 && options.user == 0) FAIL() << "run as root, and there is no user \"nobody\"";
  TempDir dir;
  WriteFile("logs/mutil.log", kLog);
  ::chmod(dir.path().c_str(), 0333);
  RunResult run = RunVeskarune(dir.path(), kMyBbs, options);
  ::chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, Summary(1, 1, 0, 1));
  EXPECT_EQ(FilesBelow("."), kReportAndLog);
}

TEST(Safety, AFileSizeLimitIsADiskFull) {
  VK_NOT_FOR_THE_WINDOWS_PROGRAM("it sets a Linux file size limit (RLIMIT_FSIZE), which ends wine itself with SIGXFSZ");
  struct Case {
    int import_lines;
    long long limit;
    std::string out;  // a failure met during the scan is reported first
  };
  const Case cases[] = {
      // a short list is written out only when it is closed: the closing fails
      {200, 1000, ""},
      // a long one fails during the scan, which reports it; closing then fails
      {200000, 100000, "File Error - Please Check File EInOutError/Disk Full\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.import_lines);
    TempDir dir;
    std::string log = kSessionStart + "\r\n";
    for (int i = 0; i < c.import_lines; ++i) log += ImportLine("ABCDEFGHIJ") + "\r\n";
    WriteFile("logs/mutil.log", log);
    RunOptions options;
    options.file_size_limit = c.limit;
    RunResult run = RunVeskarune(dir.path(), kMyBbs, options);
    EXPECT_EQ(run.exit_status, 217);  // no signal: the failure is told
    EXPECT_EQ(run.out, c.out);
    EXPECT_NE(run.err.find("\r\nEInOutError: Disk Full\r\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("  LOGREAD,  line "), std::string::npos) << run.err;
    EXPECT_EQ(FilesBelow("."), (std::vector<std::string>{"logread.txt", "logreaddp.txt", "logreado.txt", "logs/",
                                                        "logs/mutil.log"}));
    EXPECT_EQ(ReadFile("logs/mutil.log"), log);
  }
}

// A console that went away fails the run once its work is done; an export
// asked for says the run was not complete.
TEST(Safety, AConsoleThatWentAwayFailsTheRunAfterItsWork) {
  for (RunOptions::Output output : {RunOptions::Output::kClosed, RunOptions::Output::kPipeWithoutReader}) {
    SCOPED_TRACE(static_cast<int>(output));
    TempDir dir;
    // faketime's preloaded library opens a file of its own before main and
    // would take a closed descriptor 1: these runs keep the real clock. The
    // log has a session start for every day from 28 February 2017 to the
    // day after today, so the run counts the same whenever it runs, a run
    // that crosses midnight included.
    using namespace std::chrono;
    const auto days_back = floor<days>(system_clock::now()) - sys_days{2017y / March / 1};
    std::vector<std::string> lines;
    for (auto day = sys_days{2017y / February / 28}; day <= floor<days>(system_clock::now()) + days{1};
         day += days{1}) {
      const year_month_day date{day};
      char start[64];
      std::snprintf(start, sizeof start, "------------------ MUTIL v1.12 A48 Xxx, %s %02u %04d",
                    kMonthNames[static_cast<unsigned>(date.month()) - 1], static_cast<unsigned>(date.day()),
                    static_cast<int>(date.year()));
      lines.push_back(start);
    }
    lines.insert(lines.end(), {ImportLine("A"), ExportLine("A"), DupeLine("B")});
    WriteFile("logs/mutil.log", CrLf(lines));
    RunOptions options;
    options.output = output;
    options.now = "";
    RunResult run =
        RunVeskarune(dir.path(), {"--json", "day.json", std::to_string(days_back.count()), "My", "BBS"}, options);
    EXPECT_EQ(run.exit_status, 1);  // not killed by SIGPIPE, not 0
    // The work is done and cleaned up: the report stands whole.
    EXPECT_EQ(FilesBelow("."), (std::vector<std::string>{"countech.rpt", "day.json", "logs/", "logs/mutil.log"}));
    const std::string report = ReadFile("countech.rpt");
    EXPECT_NE(report.find("\r\nA....................................... :    1  100.000%    1  100.000%\r\n"),
              std::string::npos)
        << report;
    EXPECT_TRUE(report.ends_with("Veskarune 1.00c\r\nQuelvane\r\n\r\n")) << report;
    // The figures are whole: only the console was lost, which the status says.
    EXPECT_NE(ReadFile("day.json").find("\n  \"complete\": true,\n"), std::string::npos) << ReadFile("day.json");
  }
}

}  // namespace
}  // namespace vk::test
