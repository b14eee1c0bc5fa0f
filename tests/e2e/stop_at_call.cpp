// Preloaded into a run of the binary by a test: stops the whole process
// (SIGSTOP) at the first call named by STOP_AT_CALL, so that the test can
// act on the run at a chosen point rather than by timing luck.
//   STOP_AT_CALL=open:NAME    the first open of a path whose last part is NAME
//   STOP_AT_CALL=open:NAME@N  the Nth such open
//   STOP_AT_CALL=block:NAME   the first open of such a path, or rename onto
//                             it, which then never returns, as on a file
//                             that blocks
//   STOP_AT_CALL=rename:NAME  the first rename onto such a path
//   STOP_AT_CALL=fchmod:      the first fchmod (an output's new file, written)
//   STOP_AT_CALL=fchmod:N     the Nth fchmod (the Nth output's)
//   STOP_AT_CALL=sync:N       the Nth fsync or fdatasync (SQLite's, in a
//                             recording: the journal's, then the database's)
// The call goes on once the process is continued.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

namespace {

std::atomic<bool> stopped{false};

std::atomic<int> unnamed_calls{0};
std::atomic<int> named_calls{0};

void StopIfChosen(const char* call, const char* path) {
  const char* chosen = getenv("STOP_AT_CALL");
  if (chosen == nullptr) return;
  const size_t n = strlen(call);
  if (strncmp(chosen, call, n) != 0 || chosen[n] != ':') return;
  if (path == nullptr) {  // a call without a path: the suffix counts the calls
    const int nth = chosen[n + 1] ? atoi(chosen + n + 1) : 1;
    if (++unnamed_calls == nth && !stopped.exchange(true)) raise(SIGSTOP);
    return;
  }
  const char* base = path ? strrchr(path, '/') : nullptr;
  base = base ? base + 1 : path ? path : "";
  const char* name = chosen + n + 1;
  const char* at = strchr(name, '@');
  const size_t name_length = at ? static_cast<size_t>(at - name) : strlen(name);
  if (strlen(base) != name_length || strncmp(name, base, name_length) != 0) return;
  const int nth = at ? atoi(at + 1) : 1;
  if (++named_calls == nth && !stopped.exchange(true)) raise(SIGSTOP);
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

mode_t ModeArgument(int flags, va_list args) {
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, mode_t) : 0;
}

}  // namespace

extern "C" {

// A call that never returns: signals are taken and it goes on waiting.
void BlockIfChosen(const char* path) {
  const bool was_stopped = stopped.load();
  StopIfChosen("block", path);
  if (!was_stopped && stopped.load()) {
    for (;;) pause();
  }
}

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArgument(flags, args);
  va_end(args);
  StopIfChosen("open", path);
  BlockIfChosen(path);
  return Next<int (*)(const char*, int, ...)>("open")(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArgument(flags, args);
  va_end(args);
  StopIfChosen("open", path);
  BlockIfChosen(path);
  return Next<int (*)(const char*, int, ...)>("open64")(path, flags, mode);
}

int rename(const char* from, const char* to) {
  StopIfChosen("rename", to);
  BlockIfChosen(to);
  return Next<int (*)(const char*, const char*)>("rename")(from, to);
}

int fchmod(int fd, mode_t mode) {
  StopIfChosen("fchmod", nullptr);
  return Next<int (*)(int, mode_t)>("fchmod")(fd, mode);
}

int fsync(int fd) {
  StopIfChosen("sync", nullptr);
  return Next<int (*)(int)>("fsync")(fd);
}

int fdatasync(int fd) {
  StopIfChosen("sync", nullptr);
  return Next<int (*)(int)>("fdatasync")(fd);
}

}  // extern "C"
