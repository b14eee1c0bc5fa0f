// An interruption from outside (a signal on Linux, a console event on
// Windows) is noted, not obeyed: the run's next check throws it, and once
// the run has cleaned up, the process ends with the status a shell gives
// a process that event ended, 128 + the signal's number. Each case runs in
// a process of its own, as the first event noted is the one that counts.
#include "io/interrupt.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#endif

namespace vk {
namespace {

struct Event {
  const char* name;      // as SignalName gives it
  int status;            // 128 + the signal's number
  void (*cause)();       // sends it to this process
  const char* cannot;    // why it cannot be sent here, or null
};

#ifdef _WIN32
// A console of the process's own, so that the event reaches no other.
void SendConsoleEvent(DWORD event) {
  FreeConsole();
  AllocConsole();
  GenerateConsoleCtrlEvent(event, 0);
}
// Wine's ntdll has a function of its own that Windows' lacks.
const bool kUnderWine = GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
const Event kCases[] = {
    {"Ctrl+C", 130, [] { SendConsoleEvent(CTRL_C_EVENT); }, nullptr},
    {"Ctrl+Break", 131, [] { SendConsoleEvent(CTRL_BREAK_EVENT); },
     kUnderWine ? "wine delivers no Ctrl+Break from GenerateConsoleCtrlEvent" : nullptr},
    {"the console closing", 129, nullptr, "only a console's window closing sends it; no program can"},
};
#else
const Event kCases[] = {
    {"SIGTERM", 128 + SIGTERM, [] { ::raise(SIGTERM); }, nullptr},
    {"SIGINT", 128 + SIGINT, [] { ::raise(SIGINT); }, nullptr},
    {"SIGHUP", 128 + SIGHUP, [] { ::raise(SIGHUP); }, nullptr},
};
#endif

void PrintTo(const Event& c, std::ostream* out) { *out << c.name; }

bool CameWithin(std::chrono::seconds bound) {
  const auto end = std::chrono::steady_clock::now() + bound;
  while (InterruptionSignal() == 0 && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return InterruptionSignal() != 0;
}

// What the run does between the event and its end, reduced to the calls
// of the platform layer: the exit status tells each step went right.
[[noreturn]] void InterruptedRun(const Event& c) {
  CatchInterruptions();
  StopIfInterrupted();  // nothing noted yet: no throw
  c.cause();
  if (!CameWithin(std::chrono::seconds(5))) std::_Exit(2);
  if (std::string(SignalName(InterruptionSignal())) != c.name) std::_Exit(3);
  try {
    StopIfInterrupted();
  } catch (const Interruption& stop) {
    EndBySignal(stop.signal);
  }
  std::_Exit(4);  // the check did not throw
}

class Interrupt : public testing::TestWithParam<Event> {};

TEST_P(Interrupt, IsNotedThenEndsTheProcessWithItsStatus) {
  const Event& c = GetParam();
  if (c.cannot != nullptr) GTEST_SKIP() << c.name << " is not sent here: " << c.cannot;
#ifdef _WIN32
  EXPECT_EXIT(InterruptedRun(c), testing::ExitedWithCode(c.status), "");
#else
  // Ended by the signal itself, as if it had never been caught.
  EXPECT_EXIT(InterruptedRun(c), testing::KilledBySignal(c.status - 128), "");
#endif
}

// Two events before the run's next check: the first one counts, and the
// run ends as it would have ended the run (SIGTERM then SIGINT is 143 and
// "Stopped by SIGTERM", not 130).
TEST(Interruptions, TheFirstEventNotedCounts) {
  EXPECT_EXIT(
      {
        NoteInterruption(15);
        NoteInterruption(2);
        std::_Exit(InterruptionSignal());
      },
      testing::ExitedWithCode(15), "");
}

// The end of a stopped run is claimed once: the first to ask goes on to
// say it, and one that asks after it waits for the process to end, so the
// run and its watchdog never both say it. (Each wait is a thread of its
// own, so that a wait where there should be none fails the test rather
// than holding it up.)
TEST(Interruptions, TheEndOfARunIsClaimedOnce) {
  EXPECT_EXIT(
      {
        std::atomic<int> returned{0};
        auto claim = [&] {
          ClaimTheEndOrWait();
          ++returned;
        };
        std::thread(claim).detach();
        for (int waited = 0; returned == 0 && waited < 10000; waited += 10) {
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const int first = returned;
        std::thread(claim).detach();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::_Exit(first == 1 && returned == 1 ? 3 : 1);
      },
      testing::ExitedWithCode(3), "");
}

INSTANTIATE_TEST_SUITE_P(Events, Interrupt, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Event>& param) {
                           std::string name;
                           for (char ch : std::string(param.param.name)) {
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace vk
