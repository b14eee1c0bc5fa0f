#include "io/interrupt.h"

#include "io/windows/win32.h"

namespace vk {

namespace {

// The console's events take the numbers of the signals they stand for on
// the other systems, so a stopped run's status reads the same: Ctrl+C as
// SIGINT (130), Ctrl+Break as SIGQUIT (131), and the window closed, the
// user logged off or the system shut down as SIGHUP (129).
constexpr int kHangUp = 1, kInterrupt = 2, kBreak = 3;

// Set when the process ends: a closed console waits for it, since the
// system ends the process once the handler returns.
HANDLE ended = nullptr;

// The system calls this on a thread of its own: it is the watchdog too.
BOOL WINAPI Note(DWORD event) {
  int signal = kHangUp;
  if (event == CTRL_C_EVENT) signal = kInterrupt;
  if (event == CTRL_BREAK_EVENT) signal = kBreak;
  NoteInterruption(signal);
  // The run removes its files and ends by itself; one that has not within
  // the grace is ended here. (The system allows a closing console a few
  // seconds more than that before it ends the process itself.)
  if (ended != nullptr && WaitForSingleObject(ended, kGraceMilliseconds) == WAIT_TIMEOUT) {
    EndOverdueRun(InterruptionSignal());
  }
  return TRUE;
}

}  // namespace

void CatchInterruptions() {
  ended = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(Note, TRUE);
}

const char* SignalName(int signal) {
  switch (signal) {
    case kInterrupt:
      return "Ctrl+C";
    case kBreak:
      return "Ctrl+Break";
    case kHangUp:
      return "the console closing";
    default:
      return "a signal";
  }
}

void WriteErrorText(std::string_view text) {
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  while (!text.empty()) {
    DWORD wrote = 0;
    if (!WriteFile(err, text.data(), static_cast<DWORD>(text.size()), &wrote, nullptr) || wrote == 0) return;
    text.remove_prefix(wrote);
  }
}

void EndBySignal(int signal) {
  if (ended != nullptr) SetEvent(ended);
  ExitProcess(static_cast<UINT>(128 + signal));
}

}  // namespace vk
