// Helpers shared by the tests: a temporary working directory, whole-file
// reads and writes, and a run of the built binary.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vk::test {

// This test process's folder in the system's temporary folder, where every
// temporary folder and file of its tests goes; removed when the process
// exits, and by the next test process when this one was killed.
const std::string& ProcessFolder();

// Creates a fresh directory in ProcessFolder() and makes it the working
// directory; restores the previous one and removes the directory on
// destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);

// Every file and folder below `dir`, folders ending in "/", sorted by bytes.
std::vector<std::string> FilesBelow(const std::string& dir);

// What the shell command `command` prints on standard output, and its exit
// status (-1 when it did not exit normally).
struct CommandResult {
  std::string out;
  int status = -1;
};
CommandResult CommandOutput(const std::string& command);

// `text` as one gzip member.
std::string Gzip(const std::string& text);

// Writes at `path` one gzip member of the text made of `parts`, each a text
// written `times` over, without ever holding it whole: a long text of a
// few bytes repeated is a small file.
struct Repeated {
  std::string text;
  uint64_t times = 1;
};
void WriteGzipped(const std::string& path, const std::vector<Repeated>& parts);

// Lines joined with CR LF, each ended with one.
std::string CrLf(const std::vector<std::string>& lines);

// Lines of the mail utility's log: a session start of `date` ("Mar 01
// 2017"; its weekday, which the scan never reads, is "Xxx"), and an
// import, an export and a duplicate of `echo`.
inline std::string SessionStart(const std::string& date) { return "------------------ MUTIL v1.12 A48 Xxx, " + date; }
inline std::string ImportLine(const std::string& echo) { return "+ 2017.03.01 10:00:02 Import #12 to " + echo; }
inline std::string ExportLine(const std::string& echo) {
  return "+ 2017.03.01 10:00:03 Export " + echo + " #3 to 21:1/100";
}
inline std::string DupeLine(const std::string& echo) {
  return "+ 2017.03.01 10:00:04 Duplicate message found in " + echo;
}

struct RunResult {
  int exit_status = -1;  // 128 + the signal when a signal ended it
  int signal = 0;        // the signal that ended it, if one did
  bool stopped = false;  // it stopped at `stop_at_call`
  bool timed_out = false;  // killed by the harness after the time bound
  std::string out, err;
};

struct RunOptions {
  // With a non-empty `now` the clock is pinned from outside: faketime's
  // library is preloaded into the binary with the clock stopped at `now`.
  std::string now = "2017-03-01 10:00:00";
  // RLIMIT_FSIZE of the run, in bytes; 0 for none.
  long long file_size_limit = 0;
  // The memory the run may take, in bytes; 0 for the bound every run has.
  long long memory_limit = 0;
  // RLIMIT_NOFILE of the run; 0 leaves ours.
  long open_files_limit = 0;
  // kBothStreams: standard error goes where standard output goes, as with
  // 2>&1; the run's `out` holds both, in the order they were written.
  // kFull: standard output is /dev/full, where every write fails.
  enum class Output { kCaptured, kClosed, kPipeWithoutReader, kBothStreams, kFull } output = Output::kCaptured;
  // LC_ALL of the run; empty leaves LC_ALL unset and uses `locale_env`.
  std::string lc_all = "C";
  std::vector<std::pair<std::string, std::string>> env;  // further variables
  // Run as this user (and its group) instead of ours: root's runs that must
  // meet permissions take an unprivileged user. 0 keeps ours.
  unsigned user = 0;
  // The umask of the run; -1 keeps ours.
  int umask = -1;
  // With `stop_at_call` ("open:NAME", "rename:NAME", "fchmod:"), the run
  // stops itself at that call (tests/e2e/stop_at_call.cpp) and
  // `when_stopped` is called with its process id; the run is continued
  // after it returns.
  std::string stop_at_call;
  std::function<void(int pid)> when_stopped;
  // Signals set to be ignored when the run starts, as nohup leaves SIGHUP.
  std::vector<int> ignored_signals;
};

// Runs `body` in a child process and gives back what it returned, or none
// when it did not finish within `seconds` (the child is then killed): a
// test of an operation that could block fails on its own bound instead of
// hanging the suite.
std::optional<std::string> InChildWithin(int seconds, const std::function<std::string()>& body);

// The user id of "nobody" when we run as root (65534 where no user database
// names it), so that a test can meet the permissions root passes by; 0 when
// we are not root (permissions bind us already).
unsigned UnprivilegedUserWhenRoot();

// A run under `locale` (such as "de_DE"; "C" for the C locale) and its
// regional settings: LC_ALL set to its UTF-8 form and LOCPATH to the
// locales the tests built (tests/locales.sh); for the Windows program, a
// wine prefix of its own made with that locale, as a Windows user of that
// language has. False, with the test failed, when the locale was not built.
bool UnderLocale(const std::string& locale, RunOptions& options);

// A program whose runs the tests check: this build's own, or another
// build's of the same tree, chosen for a test by VESKARUNE_TEST_PROGRAM
// (its name; see tests/CMakeLists.txt).
struct ProgramUnderTest {
  const char* name;             // "" for this build's own; else "asan", "arm64", "windows", ...
  const char* binary;
  const char* emulator;         // what runs it, when not empty: qemu-user, tests/windows/wine-run
  const char* faketime;         // faketime's library, for the processor it runs on
  const char* stop_at_call;     // tests/e2e/stop_at_call.cpp, built for that processor
  bool sanitized;               // a sanitizer's runtime is in it
  bool for_another_processor;   // so it has the plain processor level only
};

// The program the runs of this test check; a test whose program is not
// built fails, naming the build that makes it.
const ProgramUnderTest& TheProgramUnderTest();

// Whether the runs are the Windows program's, under wine.
bool TestingWindowsProgram();

// `text` with the program's own mentions of its default log as the program
// under test writes them: logs\mutil.log on Windows, in a regular
// expression when `pattern`.
std::string WithTheLogNameOfTheProgram(std::string text, bool pattern = false);

// Skips the rest of a test, or of one case, that cannot run against the
// Windows program under wine, saying why: the skip is named in the output.
#define VK_NOT_FOR_THE_WINDOWS_PROGRAM(reason) \
  if (::vk::test::TestingWindowsProgram()) GTEST_SKIP() << "not run for the Windows program: " << (reason)
void NotForTheWindowsProgram(const std::string& what, const std::string& reason);

// Runs the program under test in `dir` with TZ=UTC. Every run is bounded: a
// run that outlives a generous time bound is killed with its children and
// reported as timed out, and its memory is limited, so a fault fails the
// test instead of hanging the suite.
RunResult RunVeskarune(const std::string& dir, const std::vector<std::string>& args, const RunOptions& options);
inline RunResult RunVeskarune(const std::string& dir, const std::vector<std::string>& args,
                              const std::string& now = "2017-03-01 10:00:00") {
  RunOptions options;
  options.now = now;
  return RunVeskarune(dir, args, options);
}

}  // namespace vk::test
