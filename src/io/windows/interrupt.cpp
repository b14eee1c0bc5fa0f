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

BOOL WINAPI Note(DWORD event) {
  int signal = kHangUp;
  if (event == CTRL_C_EVENT) signal = kInterrupt;
  if (event == CTRL_BREAK_EVENT) signal = kBreak;
  NoteInterruption(signal);
  // The system allows a closing console a few seconds: the run uses them
  // to remove its files and end by itself.
  if (signal == kHangUp && ended != nullptr) WaitForSingleObject(ended, 4500);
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

void EndBySignal(int signal) {
  if (ended != nullptr) SetEvent(ended);
  ExitProcess(static_cast<UINT>(128 + signal));
}

}  // namespace vk
