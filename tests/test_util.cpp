#include "test_util.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <grp.h>
#include <pwd.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

namespace fs = std::filesystem;

namespace vk::test {

CommandResult CommandOutput(const std::string& command) {
  CommandResult result;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[65536];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.out.append(buffer, n);
  const int status = ::pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

namespace {

// A run as another user cannot reach files of a clone in a private folder
// (a 0700 home, a CI checkout): the binary and the libraries preloaded
// into it are copied once to a folder anyone may read, and run from there.
class SharedCopies {
 public:
  ~SharedCopies() {
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
  }
  // The path of a copy of `path` that every user can read and run.
  std::string Of(const std::string& path) {
    if (folder_.empty()) {
      folder_ = ProcessFolder() + "/shared";
      fs::create_directory(folder_);
      fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
    }
    const fs::path copy = fs::path(folder_) / fs::path(path).filename();
    if (!fs::exists(copy)) {
      fs::copy_file(path, copy);
      fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    }
    return copy.string();
  }

 private:
  std::string folder_;
};

SharedCopies shared_copies;

constexpr int kTimeBoundSeconds = 120;
constexpr long long kMemoryLimitBytes = 4LL << 30;

// What a run execs and preloads, as paths the run's user can reach.
struct RunFiles {
  std::string binary = TheProgramUnderTest().binary;
  std::string emulator = TheProgramUnderTest().emulator;
  std::string faketime = TheProgramUnderTest().faketime;
  std::string stop_at_call = TheProgramUnderTest().stop_at_call;
};

[[noreturn]] void ExecInChild(const std::string& dir, const std::vector<std::string>& args, const RunOptions& options,
                              const RunFiles& files, const std::string& out_path, const std::string& err_path) {
  ::setpgid(0, 0);  // the harness kills the whole group on a hang
  if (::chdir(dir.c_str()) != 0) ::_exit(126);
  int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int nothing = ::open("/dev/null", O_RDONLY);
  ::dup2(nothing, 0);
  ::dup2(err, 2);
  switch (options.output) {
    case RunOptions::Output::kCaptured:
      ::dup2(::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
      break;
    case RunOptions::Output::kClosed:
      ::close(1);
      break;
    case RunOptions::Output::kFull:
      ::dup2(::open("/dev/full", O_WRONLY), 1);
      break;
    case RunOptions::Output::kBothStreams:
      ::dup2(err, 1);
      break;
    case RunOptions::Output::kPipeWithoutReader: {
      int ends[2];
      if (::pipe(ends) != 0) ::_exit(126);
      ::close(ends[0]);
      ::dup2(ends[1], 1);
      break;
    }
  }
  if (options.lc_all.empty()) {
    ::unsetenv("LC_ALL");
  } else {
    ::setenv("LC_ALL", options.lc_all.c_str(), 1);
  }
  ::setenv("TZ", "UTC", 1);
  for (const auto& [name, value] : options.env) ::setenv(name.c_str(), value.c_str(), 1);
  // Preloaded straight into the binary, with no wrapper process between:
  // signals reach the run itself, and faketime's wrapper's shared
  // semaphores, which a killed run could leave behind, are not used.
  std::string preload;
  if (!options.now.empty()) {
    preload = files.faketime;
    ::setenv("FAKETIME", options.now.c_str(), 1);
  }
  if (!options.stop_at_call.empty()) {
    preload += (preload.empty() ? "" : ":") + files.stop_at_call;
    ::setenv("STOP_AT_CALL", options.stop_at_call.c_str(), 1);
  }
  if (!preload.empty()) ::setenv("LD_PRELOAD", preload.c_str(), 1);
  if (options.umask >= 0) ::umask(static_cast<mode_t>(options.umask));
  for (int signal : options.ignored_signals) ::signal(signal, SIG_IGN);
  // Preloaded libraries come before a sanitizer runtime: let them. A
  // sanitizer reserves far more address space than it uses, so its own
  // resident-memory bound stands in for the address-space limit.
  const long long memory_limit = options.memory_limit > 0 ? options.memory_limit : kMemoryLimitBytes;
  const std::string rss_limit = "hard_rss_limit_mb=" + std::to_string(memory_limit >> 20);
  ::setenv("ASAN_OPTIONS", ("verify_asan_link_order=0:detect_leaks=1:" + rss_limit).c_str(), 0);
  ::setenv("TSAN_OPTIONS", rss_limit.c_str(), 0);
  if (!TheProgramUnderTest().sanitized) {
    // Under qemu-user the limit bounds the emulator, which reserves a
    // 32-bit program's whole address space (4 GiB) at its start; the
    // program's memory lies within that reservation.
    const rlim_t bytes = static_cast<rlim_t>(memory_limit) +
                         (TheProgramUnderTest().for_another_processor ? rlim_t{4} << 30 : 0);
    struct rlimit memory = {bytes, bytes};
    ::setrlimit(RLIMIT_AS, &memory);
  }
  if (options.open_files_limit > 0) {
    struct rlimit descriptors = {static_cast<rlim_t>(options.open_files_limit),
                                 static_cast<rlim_t>(options.open_files_limit)};
    ::setrlimit(RLIMIT_NOFILE, &descriptors);
  }
  if (options.file_size_limit > 0) {
    struct rlimit size = {static_cast<rlim_t>(options.file_size_limit), static_cast<rlim_t>(options.file_size_limit)};
    ::setrlimit(RLIMIT_FSIZE, &size);
  }
  if (options.user != 0) {
    // A user the system's database does not name has the group of its own
    // number, as nobody's 65534 has.
    const struct passwd* user = ::getpwuid(options.user);
    const gid_t group = user != nullptr ? user->pw_gid : static_cast<gid_t>(options.user);
    if (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(options.user) != 0) ::_exit(126);
  }
  // A program built for another processor runs under its emulator, which
  // passes the environment (the preloads among it) to the program.
  std::vector<std::string> argv_text = {files.binary};
  if (!files.emulator.empty()) argv_text.insert(argv_text.begin(), files.emulator);
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  ::execvp(argv[0], argv.data());
  ::_exit(127);
}

}  // namespace

const ProgramUnderTest& TheProgramUnderTest() {
  static const ProgramUnderTest* const chosen = [] {
    static const ProgramUnderTest programs[] = {
#include "programs_under_test.inc"
    };
    const char* wanted = std::getenv("VESKARUNE_TEST_PROGRAM");
    const std::string_view name = wanted != nullptr ? wanted : "";
    for (const ProgramUnderTest& program : programs) {
      if (name == program.name) return &program;
    }
    std::cerr << "VESKARUNE_TEST_PROGRAM: this build's tests run no program named \"" << name << "\"\n";
    std::abort();
  }();
  return *chosen;
}

bool TestingWindowsProgram() { return std::string_view(TheProgramUnderTest().name) == "windows"; }

bool UnderLocale(const std::string& locale, RunOptions& options) {
  if (locale == "C") {
    options.lc_all = "C";
    return true;
  }
  const std::string name = locale + ".UTF-8";
  options.env.push_back({"LOCPATH", VESKARUNE_LOCALES_DIR});
  if (TestingWindowsProgram()) {
    options.env.push_back({"VESKARUNE_WINE_LOCALE", name});  // see tests/windows/wine-run
    return true;
  }
  if (!fs::exists(std::string(VESKARUNE_LOCALES_DIR) + "/" + name + "/LC_TIME")) {
    ADD_FAILURE() << "the locale " << name << " was not built into " << VESKARUNE_LOCALES_DIR
                  << " (tests/locales.sh; scripts/setup installs the locale sources)";
    return false;
  }
  options.lc_all = name;
  return true;
}

std::string WithTheLogNameOfTheProgram(std::string text, bool pattern) {
  if (!TestingWindowsProgram()) return text;
  // The program's own mentions of its default log, and of the folder it
  // ran in: a user's own spelling of a path stays as it was given.
  const std::pair<std::string, std::string> mentions[] = {
      {"the log logs/mutil.log", pattern ? "the log logs\\\\mutil.log" : "the log logs\\mutil.log"},
      {"in logs/mutil.log", pattern ? "in logs\\\\mutil.log" : "in logs\\mutil.log"},
      {", logs/mutil.log", pattern ? ", logs\\\\mutil.log" : ", logs\\mutil.log"},
      {"veskarune: logs/mutil.log", pattern ? "veskarune: logs\\\\mutil.log" : "veskarune: logs\\mutil.log"},
      {" and logs/mutil.log.1", pattern ? " and logs\\\\mutil.log.1" : " and logs\\mutil.log.1"},
      {"opened in /", pattern ? "opened in [A-Z]:\\\\" : "opened in Z:\\"},
  };
  for (const auto& [posix_text, windows_text] : mentions) {
    for (size_t at = 0; (at = text.find(posix_text, at)) != std::string::npos; at += windows_text.size()) {
      text.replace(at, posix_text.size(), windows_text);
    }
  }
  return text;
}

void NotForTheWindowsProgram(const std::string& what, const std::string& reason) {
  std::cout << "[  NOT RUN ] " << what << ": not run for the Windows program: " << reason << std::endl;
}

std::optional<std::string> InChildWithin(int seconds, const std::function<std::string()>& body) {
  int ends[2];
  if (::pipe(ends) != 0) return std::nullopt;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ends[0]);
    const std::string result = body();
    const ssize_t written = ::write(ends[1], result.data(), result.size());
    ::_exit(written == static_cast<ssize_t>(result.size()) ? 0 : 1);
  }
  ::close(ends[1]);
  std::string result;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  bool finished = false;
  while (std::chrono::steady_clock::now() < deadline) {
    struct pollfd ready = {ends[0], POLLIN, 0};
    if (::poll(&ready, 1, 20) <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::read(ends[0], buffer, sizeof buffer);
    if (n <= 0) {
      finished = true;
      break;
    }
    result.append(buffer, static_cast<size_t>(n));
  }
  ::close(ends[0]);
  if (!finished) ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  if (!finished) return std::nullopt;
  return result;
}

unsigned UnprivilegedUserWhenRoot() {
  if (::geteuid() != 0) return 0;
  // Without /etc/passwd, nobody may come from a name service module of the
  // build machine's only (systemd's), which a program of another
  // architecture under qemu cannot load: nobody's usual number then.
  const struct passwd* nobody = ::getpwnam("nobody");
  return nobody ? nobody->pw_uid : 65534;
}

RunResult RunVeskarune(const std::string& dir, const std::vector<std::string>& args, const RunOptions& options) {
  std::string out_path = dir + "/../" + fs::path(dir).filename().string() + ".out";
  std::string err_path = out_path + ".err";
  [[maybe_unused]] static const bool present = [] {
    const RunFiles files;
    for (const std::string& path : {files.binary, files.faketime, files.stop_at_call}) {
      if (fs::exists(path)) continue;
      const std::string name = TheProgramUnderTest().name;
      std::cerr << "The program to test, or a library its runs take, is missing: " << path << "\n"
                << (name.empty() ? "build this build's targets first"
                                 : "make its build first: cmake --workflow --preset " + name)
                << "\n";
      std::exit(1);
    }
    return true;
  }();
  RunFiles files;
  if (options.user != 0) {
    files.binary = shared_copies.Of(files.binary);
    files.faketime = shared_copies.Of(files.faketime);
    files.stop_at_call = shared_copies.Of(files.stop_at_call);
  }
  pid_t pid = ::fork();
  if (pid == 0) ExecInChild(dir, args, options, files, out_path, err_path);
  ::setpgid(pid, pid);  // also here: the child may not have run yet
  RunResult result;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kTimeBoundSeconds);
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG | WUNTRACED);
    if (done == pid && WIFSTOPPED(status)) {
      result.stopped = true;
      if (options.when_stopped) options.when_stopped(pid);
      ::kill(pid, SIGCONT);
      continue;
    }
    if (done != 0) break;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(-pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      result.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // faketime's library makes a semaphore and a shared memory segment named
  // by the run's process id, and removes them at a normal exit only: those
  // of a run that a signal ended would stay behind for good.
  ::sem_unlink(("/faketime_sem_" + std::to_string(pid)).c_str());
  ::shm_unlink(("/faketime_shm_" + std::to_string(pid)).c_str());
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = ReadFile(options.output == RunOptions::Output::kBothStreams ? err_path : out_path);
  result.err = options.output == RunOptions::Output::kBothStreams ? "" : ReadFile(err_path);
  fs::remove(out_path);
  fs::remove(err_path);
  return result;
}

}  // namespace vk::test

#if defined(__SANITIZE_THREAD__)
// ThreadSanitizer clears the shadow of a freed block of 64 KiB or more by
// mapping fresh pages over it, which the next block there faults in again.
// A sort spilled into thousands of small runs frees a 64 KiB read buffer
// for each: its tests spent most of their time in page faults (one case
// took 55 s, 17 s with this). Blocks up to a megabyte are cleared in place;
// larger ones, such as the file buffers, keep the mapping. The runs of the
// program the tests start keep the runtime's defaults.
extern "C" __attribute__((visibility("default"))) const char* __tsan_default_options() {
  return "clear_shadow_mmap_threshold=1048576";
}
#endif
