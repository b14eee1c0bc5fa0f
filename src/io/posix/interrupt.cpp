#include "io/interrupt.h"

#include <semaphore.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace vk {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Posted by the handler (sem_post may be called there), waited on by the
// watchdog.
sem_t signalled;

void Note(int signal) {
  const int saved = errno;  // the interrupted code may be about to read it
  NoteInterruption(signal);
  ::sem_post(&signalled);
  errno = saved;
}

// Sleeps until a signal is noted, then gives the run its grace.
void Watch() {
  while (::sem_wait(&signalled) != 0) {
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGraceMilliseconds);
  std::this_thread::sleep_until(deadline);
  EndOverdueRun(InterruptionSignal());
}

}  // namespace

void CatchInterruptions() {
  ::sem_init(&signalled, 0, 0);
  // The watchdog's own thread takes none of the signals: they reach the
  // run's threads, as they did before it.
  sigset_t all, before;
  sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, &before);
  std::thread(Watch).detach();
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  struct sigaction action = {};
  action.sa_handler = Note;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // system calls go on; the run stops at its next check
  for (int signal : kSignals) {
    // A signal the parent set to be ignored stays ignored, as nohup wants.
    struct sigaction old;
    if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
}

const char* SignalName(int signal) {
  switch (signal) {
    case SIGTERM:
      return "SIGTERM";
    case SIGINT:
      return "SIGINT";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "a signal";
  }
}

void WriteErrorText(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(2, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

void EndBySignal(int signal) {
  std::signal(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);  // only if the signal did not end the process
}

}  // namespace vk
