// What every platform shares of interruptions: the one noted, and the
// check that stops the run. The platform's handlers note them.
#include "io/interrupt.h"

#include <atomic>

namespace vk {

namespace {

std::atomic<int> noted{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

}  // namespace

void NoteInterruption(int signal) {
  int none = 0;
  noted.compare_exchange_strong(none, signal, std::memory_order_relaxed);  // the first one counts
}

int InterruptionSignal() { return noted.load(std::memory_order_relaxed); }

void StopIfInterrupted() {
  if (int signal = InterruptionSignal()) throw Interruption{signal};
}

}  // namespace vk
