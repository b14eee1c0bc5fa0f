#include "io/interrupt.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace vk {

namespace {

std::atomic<int> noted{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void Note(int signal) {
  int none = 0;
  noted.compare_exchange_strong(none, signal, std::memory_order_relaxed);  // the first one counts
}

}  // namespace

void CatchInterruptions() {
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

int InterruptionSignal() { return noted.load(std::memory_order_relaxed); }

void StopIfInterrupted() {
  if (int signal = InterruptionSignal()) throw Interruption{signal};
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
