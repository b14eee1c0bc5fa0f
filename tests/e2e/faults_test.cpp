// Runs that fail: what the user sees, the exit status and what is left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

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

}  // namespace
}  // namespace vk::test
