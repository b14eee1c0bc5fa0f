// What every platform shares of interruptions: the one noted, and the
// check that stops the run. The platform's handlers note them.
#include "io/interrupt.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace vk {

namespace {

std::atomic<int> noted{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

std::atomic<void (*)(int)> last_words_of_run{nullptr};
std::atomic<bool> end_claimed{false};

// What a run that claimed its own end is given beyond the grace, to finish
// saying it.
constexpr int kEndingMilliseconds = 400;

// True for the first one to ask, the run or the watchdog.
bool ClaimTheEnd() { return !end_claimed.exchange(true); }

}  // namespace

void SetLastWords(void (*last_words)(int signal)) { last_words_of_run.store(last_words); }

void ClaimTheEndOrWait() {
  if (ClaimTheEnd()) return;
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

void EndOverdueRun(int signal) {
  if (ClaimTheEnd()) {
    if (void (*last_words)(int) = last_words_of_run.load()) last_words(signal);
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(kEndingMilliseconds));
  }
  EndBySignal(signal);
}

void NoteInterruption(int signal) {
  int none = 0;
  noted.compare_exchange_strong(none, signal, std::memory_order_relaxed);  // the first one counts
}

int InterruptionSignal() { return noted.load(std::memory_order_relaxed); }

void StopIfInterrupted() {
  if (int signal = InterruptionSignal()) throw Interruption{signal};
}

}  // namespace vk
