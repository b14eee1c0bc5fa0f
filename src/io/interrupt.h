// SIGTERM, SIGINT and SIGHUP (what a scheduler sends on a time-out, a user
// at the terminal, a closed session) do not end the process where it
// stands: the signal is noted, and the run stops at its next check, so that
// it can remove its working files and temporary outputs first. It then ends
// as the signal would have ended it.
//
// The checks sit where the work is: every block a text file reads or
// writes, between the steps, and before an output is renamed into place.
#pragma once

namespace vk {

// What a check throws once a signal was noted. Not a std::exception: no
// handler of file failures or other errors takes it by mistake.
struct Interruption {
  int signal;
};

// Installs the handlers for the three signals; call once, before any
// thread starts.
void CatchInterruptions();

// Notes `signal` unless one was noted before: the first one counts. For
// the platform's handlers; safe in a signal handler.
void NoteInterruption(int signal);

// The signal noted, or 0.
int InterruptionSignal();

// Throws Interruption once a signal was noted.
void StopIfInterrupted();

// "SIGTERM", "SIGINT" or "SIGHUP"; "a signal" for any other.
const char* SignalName(int signal);

// Ends the process by `signal` with its default action, as if it had
// never been caught: the parent sees the signal, a shell status 128 + it.
[[noreturn]] void EndBySignal(int signal);

}  // namespace vk
