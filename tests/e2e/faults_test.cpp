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
std::string FatalLine(const RunResult& run) {
  size_t first = run.err.find("\r\n");
  if (!run.err.starts_with("An unhandled exception occurred at $") || first == std::string::npos) return run.err;
  return run.err.substr(first + 2, run.err.find("\r\n", first + 2) - first - 2);
}

TEST(Fault, LogHeldByAnotherWriter) {
  TempDir dir;
  const std::string log = CrLf({kSessionStart, ImportLine("A")});
  WriteFile("logs/mutil.log", log);
  int writer = ::open("logs/mutil.log", O_WRONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(writer, LOCK_EX), 0);
  RunResult run = RunVeskarune(dir.path(), kMyBbs);
  ::close(writer);
  EXPECT_EQ(run.exit_status, 217);
  EXPECT_EQ(run.out, "File Error - Please Check File EInOutError/Access denied\r\n");
  EXPECT_EQ(FatalLine(run), "EInOutError: File not open");
  EXPECT_EQ(FilesBelow("."), (std::vector<std::string>{"logs/", "logs/mutil.log"}));
  EXPECT_EQ(ReadFile("logs/mutil.log"), log);
}

TEST(Fault, MissingLogsFolder) {
  TempDir dir;
  RunResult run = RunVeskarune(dir.path(), kMyBbs);
  EXPECT_EQ(run.exit_status, 217);
  EXPECT_EQ(run.out, "File Error - Please Check File EInOutError/Invalid filename\r\n");
  EXPECT_EQ(FatalLine(run), "EInOutError: File not open");
  EXPECT_EQ(FilesBelow("."), std::vector<std::string>{});
}

TEST(Fault, FirstArgumentNotANumber) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"5 ", "BBS"}, std::vector<std::string>{}, std::vector<std::string>{"x"}}) {
    TempDir dir;
    WriteFile("logs/mutil.log", CrLf({kSessionStart}));
    RunResult run = RunVeskarune(dir.path(), args);
    EXPECT_EQ(run.exit_status, 217);
    EXPECT_EQ(run.out, "");
    std::string text = args.empty() ? "" : args[0];
    EXPECT_EQ(FatalLine(run), "EConvertError: \"" + text + "\" is an invalid integer");
    EXPECT_TRUE(run.err.ends_with("\r\n\r\n"));
    EXPECT_EQ(FilesBelow("."), (std::vector<std::string>{"logs/", "logs/mutil.log"}));
  }
}

TEST(Fault, WorkingFileNameTakenByAFolderInAStepWithoutGuard) {
  TempDir dir;
  WriteFile("logs/mutil.log", CrLf({kSessionStart, ImportLine("A")}));
  std::filesystem::create_directory("echocomb.rpt");
  RunResult run = RunVeskarune(dir.path(), kMyBbs);
  EXPECT_EQ(run.exit_status, 217);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(FatalLine(run), "EInOutError: Access denied");
  EXPECT_NE(run.err.find("  COMBINEDUPES,  line "), std::string::npos) << run.err;
  // The steps after it did not run: every working file made so far stays.
  EXPECT_EQ(FilesBelow("."),
            (std::vector<std::string>{"echocnt.rpt", "echocomb.rpt/", "echocount.rpt", "echocwd.rpt", "logread.rpt",
                                      "logread.txt", "logread1.txt", "logreaddp.txt", "logreado.txt", "logreado1.txt",
                                      "logreado2.txt", "logreadp1.rpt", "logs/", "logs/mutil.log"}));
}

TEST(Fault, ReadOnlyWorkingDirectory) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  TempDir dir;
  WriteFile("logs/mutil.log", CrLf({kSessionStart, ImportLine("A")}));
  ::chmod(dir.path().c_str(), 0555);
  RunResult run = RunVeskarune(dir.path(), kMyBbs);
  ::chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(run.exit_status, 217);
  EXPECT_EQ(run.out, "File Error - Please Check File EInOutError/Access denied\r\n");
  EXPECT_EQ(FatalLine(run), "EInOutError: File not open");
  EXPECT_EQ(FilesBelow("."), (std::vector<std::string>{"logs/", "logs/mutil.log"}));
}

TEST(Fault, LogOfRandomBytes) {
  TempDir dir;
  std::mt19937 random(11);
  std::string log = kSessionStart + "\r\n";  // everything after it is scanned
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
  log.append(100 << 20, 'x');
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
