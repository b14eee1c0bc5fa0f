// Runs that fail: what the user sees, the exit status and what is left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "e2e_util.h"

namespace vk::test {
namespace {

// The second line of the fatal error report; the others carry addresses.
// The lines that name a failed file come before the report.
std::string FatalLine(const RunResult& run) {
  // When the heading is missing or has no line end, the whole of stderr comes back, so a failed
  // comparison shows everything the run wrote instead of an empty string.
  const size_t report = run.err.find("An unhandled exception occurred at $");
  const size_t first = run.err.find("\r\n", report);
  if (report == std::string::npos || first == std::string::npos) return run.err;
  // Both offsets of 2 step over a CR LF pair: the text starts after the heading's line end and
  // stops before its own.
  return run.err.substr(first + 2, run.err.find("\r\n", first + 2) - first - 2);
}

// The plain line after the fatal error report: what to do.
std::string AdviceLine(const RunResult& run) {
  // The last blank line divides the report from the advice. In "R\r\n\r\nabc\r\n" (10 bytes) it is
  // found at 1, so the result starts at 5 and is 10 - 1 - 6 = 3 bytes long: 4 for the blank line,
  // 2 for the closing CR LF. With nothing after the blank line the length wraps round, but the
  // start is then the end of the text and the result is empty.
  const size_t end = run.err.rfind("\r\n\r\n");
  if (end == std::string::npos || !run.err.ends_with("\r\n")) return "";
  return run.err.substr(end + 4, run.err.size() - end - 6);
}

TEST(Fault, FilesHeldByOtherProcesses) {
  VK_NOT_FOR_THE_WINDOWS_PROGRAM("the other process's holds are Linux locks (flock), which wine does not show a Windows program; Windows programs meet FILE_SHARE_READ instead");
  struct Case {
    const char* what;
    const char* path;
    // Also chooses how the holder opens the file: for writing with LOCK_EX, for reading with
    // LOCK_SH.
    int lock;
    int exit_status;
    std::string out;
    std::string fatal_line;  // empty: no fatal report
    // In the order FilesBelow gives, folders with a trailing slash; a new working file must be put
    // in its sorted place.
    std::vector<std::string> files_left;
  };
  // What the test itself laid down: a run refused the log must leave no working file behind.
  const std::vector<std::string> log_only = {"logs/", "logs/mutil.log"};
  const Case cases[] = {
      {"the mail utility writing its log", "logs/mutil.log", LOCK_EX, 217,
       "File Error - Please Check File EInOutError/Access denied\r\n", "EInOutError: File not open", log_only},
      {"a viewer reading the log", "logs/mutil.log", LOCK_SH, 0, Summary(1, 0, 0, 0), "", kReportAndLog},
      // The report cannot be created while it is read: the report step has
      // no guard, so the run stops there and the working files stay.
      {"a viewer reading the report", "countech.rpt", LOCK_SH, 217, "", "EInOutError: Access denied",
       {"countech.rpt", "echocnt.rpt", "echocomb.rpt", "echocount.rpt", "echocwd.rpt", "logread.rpt", "logread.txt",
        "logread1.txt", "logreaddp.txt", "logreado.txt", "logreado1.txt", "logreado2.txt", "logreadp1.rpt", "logs/",
        "logs/mutil.log"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string log = CrLf({kSessionStart, ImportLine("A")});
    WriteFile("logs/mutil.log", log);
    // The holder opens without O_CREAT, so the report has to exist before it can be held.
    if (std::string(c.path) == "countech.rpt") WriteFile("countech.rpt", "the report being read\r\n");
    // A flock belongs to the open file, not to the process, so the program's own open of the same
    // path meets the lock. O_CLOEXEC keeps the program from inheriting this descriptor and, with
    // it, the hold.
    int holder = ::open(c.path, (c.lock == LOCK_EX ? O_WRONLY : O_RDONLY) | O_CLOEXEC);
    EXPECT_EQ(::flock(holder, c.lock), 0);
    // The descriptor stays open until the run has ended, since closing it releases the lock.
    RunResult run = RunVeskarune(dir.path(), kMyBbs);
    ::close(holder);
    EXPECT_EQ(run.exit_status, c.exit_status);
    EXPECT_EQ(run.out, c.out);
    // A case without a fatal report demands that stderr be empty altogether, not just free of a
    // report.
    EXPECT_EQ(c.fatal_line.empty() ? run.err : FatalLine(run), c.fatal_line);
    EXPECT_EQ(FilesBelow("."), c.files_left);
    EXPECT_EQ(ReadFile("logs/mutil.log"), log);
  }
}

TEST(Fault, MissingLogsFolder) {
  TempDir dir;
  RunResult run = RunVeskarune(dir.path(), kMyBbs);
  EXPECT_EQ(run.exit_status, 217);
  EXPECT_EQ(run.out, "File Error - Please Check File EInOutError/Invalid filename\r\n");
  EXPECT_EQ(FatalLine(run), "EInOutError: File not open");
  // The run creates neither the folder nor a working file.
  EXPECT_EQ(FilesBelow("."), std::vector<std::string>{});
}

TEST(Fault, FirstArgumentNotANumber) {
  // A number with a trailing blank, no arguments at all, and a word. The log is present and
  // readable, so only the argument can stop the run.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"5 ", "BBS"}, std::vector<std::string>{}, std::vector<std::string>{"x"}}) {
    TempDir dir;
    WriteFile("logs/mutil.log", CrLf({kSessionStart}));
    RunResult run = RunVeskarune(dir.path(), args);
    EXPECT_EQ(run.exit_status, 217);
    EXPECT_EQ(run.out, "");
    // A missing argument is reported like an empty one, as "" in the fatal line; only the advice
    // line tells that DAYS is missing.
    std::string text = args.empty() ? "" : args[0];
    EXPECT_EQ(FatalLine(run), "EConvertError: \"" + text + "\" is an invalid integer");
    EXPECT_TRUE(AdviceLine(run).starts_with(args.empty() ? "veskarune: DAYS is missing: "
                                                         : "veskarune: DAYS must be a whole number of days back"))
        << run.err;
    EXPECT_EQ(FilesBelow("."), (std::vector<std::string>{"logs/", "logs/mutil.log"}));
  }
}

TEST(Fault, WorkingFileNameTakenByAFolderInAStepWithoutGuard) {
  TempDir dir;
  WriteFile("logs/mutil.log", CrLf({kSessionStart, ImportLine("A")}));
  // A folder of that name cannot be opened as a file for writing, which stops the run midway, even
  // for root.
  std::filesystem::create_directory("echocomb.rpt");
  RunResult run = RunVeskarune(dir.path(), kMyBbs);
  EXPECT_EQ(run.exit_status, 217);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(FatalLine(run), "EInOutError: Access denied");
  // The text ends before the line number, so the check survives edits that move the failing line.
  EXPECT_NE(run.err.find("  COMBINEDUPES,  line "), std::string::npos) << run.err;
  // The steps after it did not run: every working file made so far stays.
  EXPECT_EQ(FilesBelow("."),
            (std::vector<std::string>{"echocnt.rpt", "echocomb.rpt/", "echocount.rpt", "echocwd.rpt", "logread.rpt",
                                      "logread.txt", "logread1.txt", "logreaddp.txt", "logreado.txt", "logreado1.txt",
                                      "logreado2.txt", "logreadp1.rpt", "logs/", "logs/mutil.log"}));
}

TEST(Fault, ReadOnlyWorkingDirectory) {
  VK_NOT_FOR_THE_WINDOWS_PROGRAM("it runs the program as another user, and the wine prefix belongs to the build's user");
  // Permissions do not bind root: root's run goes as an unprivileged user.
  RunOptions options;
  options.user = UnprivilegedUserWhenRoot();
  // Root would write into the folder despite its mode, and the expected failure would never come.
  if (::geteuid() == 0 && options.user == 0) FAIL() << "run as root, and there is no user \"nobody\"";
  TempDir dir;
  // Written while the folder can still be changed; mode 0555 then allows reading and entering but
  // no new files.
  WriteFile("logs/mutil.log", CrLf({kSessionStart, ImportLine("A")}));
  ::chmod(dir.path().c_str(), 0555);
  RunResult run = RunVeskarune(dir.path(), kMyBbs, options);
  ::chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(run.exit_status, 217);
  EXPECT_EQ(run.out, "File Error - Please Check File EInOutError/Access denied\r\n");
  // The fatal error is the later use of the unopened file; the refusal itself stands in the first
  // line of stderr.
  EXPECT_EQ(FatalLine(run), "EInOutError: File not open");
  EXPECT_TRUE(run.err.starts_with("veskarune: logread.txt: permission denied\r\n")) << run.err;
  EXPECT_EQ(AdviceLine(run), "veskarune: the run stopped in LOGREAD at logread.txt: it was never opened, after a "
                             "failure before; the working files are left to show how far it came: do not post the "
                             "report");
  EXPECT_EQ(FilesBelow("."), (std::vector<std::string>{"logs/", "logs/mutil.log"}));
}

TEST(Fault, LogOfRandomBytes) {
  TempDir dir;
  // A fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(11);
  std::string log = kSessionStart + "\r\n";  // everything after it is scanned
  // 1 << 20 is 1,048,576 bytes, each the low eight bits of one draw; line ends fall wherever
  // chance puts them.
  for (int i = 0; i < (1 << 20); ++i) log += static_cast<char>(random() & 0xFF);
  WriteFile("logs/mutil.log", log);
  RunResult run = RunVeskarune(dir.path(), kMyBbs);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, Summary(0, 0, 0, 0));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(FilesBelow("."), kReportAndLog);
  EXPECT_EQ(ReadFile("logs/mutil.log"), log);
}

TEST(Fault, LogWithNulBytesInNames) {
  TempDir dir;
  // Built by count, because a "\0" literal turned into a string would stop at the NUL and be
  // empty.
  const std::string nul(1, '\0');
  const std::string log = CrLf({kSessionStart, ImportLine("A" + nul + "B"), "+ x Export " + nul + "Z #3 to 1:2/3"});
  WriteFile("logs/mutil.log", log);
  RunResult run = RunVeskarune(dir.path(), kMyBbs);
  EXPECT_EQ(run.exit_status, 0);
  // Bytes pass as they are: NUL sorts before every letter.
  EXPECT_EQ(ReadFile("countech.rpt"),
            Report({nul + "Z...................................... :    0    0.000%    1  100.000%",
                    "A" + nul + "B..................................... :    1  100.000%    0    0.000%"},
                   "Totals:                                        1               1          0"));
  EXPECT_EQ(ReadFile("logs/mutil.log"), log);
}

TEST(Fault, LogWithA100MiBLine) {
  TempDir dir;
  std::string log = kSessionStart + "\r\n" + ImportLine("BIG") + " ";
  // 100 << 20 is 104,857,600 bytes, all on BIG's line, which gets its line end only afterwards.
  log.append(100 << 20, 'x');
  // SMALL shows that reading resumes at the right place after the long line: two imports, so 50%
  // each.
  log += "\r\n" + ImportLine("SMALL") + "\r\n";
  WriteFile("logs/mutil.log", log);
  RunResult run = RunVeskarune(dir.path(), kMyBbs);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(ReadFile("countech.rpt"),
            Report({"BIG..................................... :    1   50.000%    0    0.000%",
                    "SMALL................................... :    1   50.000%    0    0.000%"},
                   "Totals:                                        2               0          0"));
  EXPECT_EQ(FilesBelow("."), kReportAndLog);
}

}  // namespace
}  // namespace vk::test
