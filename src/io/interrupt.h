// SIGTERM, SIGINT and SIGHUP (what a scheduler sends on a time-out, a user
// at the terminal, a closed session) do not end the process where it
// stands: the signal is noted, and the run stops at its next check, so that
// it can remove its working files and temporary outputs first. It then ends
// as the signal would have ended it.
//
// The checks sit where the work is: every block a text file reads or
// writes, between the steps, and before an output is renamed into place.
//
// Whatever the run is doing when the signal comes (a system call that
// blocks, a long stretch of work between two checks), it ends within two
// seconds: a watchdog of the platform's, woken by the signal, ends it
// kGraceMilliseconds after, when the run has not ended by itself, after
// saying the run's last words for it.
#pragma once

#include <string_view>

namespace vk {

// How long after a signal a run may take to end by itself.
inline constexpr int kGraceMilliseconds = 1200;

// What a check throws once a signal was noted. Not a std::exception: no
// handler of file failures or other errors takes it by mistake.
struct Interruption {
  int signal;
};

// Installs the handlers for the three signals, and the watchdog; call
// once, before any thread starts.
void CatchInterruptions();

// What the run leaves behind it when the watchdog ends it: `last_words`
// removes the run's working and temporary files and tells the user, on
// the watchdog's thread, while the run's own thread may be anywhere. It
// must take no lock the run may hold (no stdio: write to standard error
// with WriteErrorText). None: nothing to say.
void SetLastWords(void (*last_words)(int signal));

// The end of a stopped run is said once, by the run itself or by the
// watchdog. A run that a signal stopped calls this before it says its
// end: it returns when the end is the run's to say, and when the watchdog
// claimed it first, waits for the watchdog to end the process.
void ClaimTheEndOrWait();

// For the platform's watchdog, when a noted signal has not ended the run
// in time: the last words unless the run claimed the end itself (it is
// then given a moment more), then the end by the signal.
[[noreturn]] void EndOverdueRun(int signal);

// Writes `text` to standard error at once, past stdio and its lock.
void WriteErrorText(std::string_view text);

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
