// The tests' own temporary folders: a test process killed at a timeout
// (ctest's, or a hand's Ctrl-C) leaves its folder, which may hold logs of
// a hundred megabytes; the next test process removes it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "test_util.h"

namespace fs = std::filesystem;

namespace vk::test {
namespace {

constexpr const char kRole[] = "VESKARUNE_TEST_FOLDERS_ROLE";

// This test program again, in the role `role` (below) and nothing else;
// its process id once it ended, or none where it cannot start itself (a
// program under qemu-user, which the system does not run by itself).
std::optional<pid_t> RunThisProgramAs(const char* role) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv(kRole, role, 1);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    ::execl(self.c_str(), self.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return std::nullopt;
  return pid;
}

// The roles, played before any test is run: a process killed while it
// has a folder with a log in it, and one that makes a folder and ends.
[[maybe_unused]] const bool kRolePlayed = [] {
  const char* role = std::getenv(kRole);
  if (role == nullptr) return false;
  {
    TempDir dir;
    WriteFile("logs/mutil.log", std::string(1 << 20, 'x'));
    if (std::string_view(role) == "killed") ::raise(SIGKILL);
  }
  std::exit(0);
}();

std::string FolderOfProcess(pid_t pid) {
  return (fs::temp_directory_path() / ("veskarune-tests-" + std::to_string(pid))).string();
}

#define VK_RUN_THIS_PROGRAM_AS(pid, role)                  \
  const std::optional<pid_t> pid = RunThisProgramAs(role); \
  if (!pid) GTEST_SKIP() << "this test program cannot start itself here"

TEST(TestFolders, AKilledProcessesFolderIsRemovedByTheNext) {
  VK_RUN_THIS_PROGRAM_AS(killed, "killed");
  ASSERT_TRUE(fs::is_directory(FolderOfProcess(*killed))) << "the killed process made no folder";
  VK_RUN_THIS_PROGRAM_AS(next, "ends");
  EXPECT_FALSE(fs::exists(FolderOfProcess(*killed))) << "the killed process's folder is left";
  EXPECT_FALSE(fs::exists(FolderOfProcess(*next))) << "a process that ended left its folder";
}

// A folder of a live process is never taken: ours stays while we run.
TEST(TestFolders, ALiveProcessesFolderStays) {
  TempDir dir;
  VK_RUN_THIS_PROGRAM_AS(next, "ends");
  EXPECT_TRUE(fs::is_directory(ProcessFolder()));
  EXPECT_TRUE(fs::is_directory(dir.path()));
}

}  // namespace
}  // namespace vk::test
