// The exit statuses of veskarune, and every way to each.
#pragma once

namespace vk {

// The run did all its steps, the console summary reached standard output,
// and every output asked for was written. --help and --version whose text
// was written end with it too.
inline constexpr int kExitComplete = 0;

// The run did all its steps, but something the user must know of failed,
// so a script does not post the report:
// - a step reported a file failure (a "File Error" or "File handling
//   error" line on standard output);
// - a line sort could not read its source or write its target (a
//   "Line sort:" line on standard error);
// - standard output was closed when the run started, or a write or flush
//   to it failed (full, or a pipe whose reader has gone): the summary is
//   lost;
// - an output asked for (--json, --csv, --html) could not be written (an
//   "Export:" line on standard error; the previous file stays);
// - the history (--history) could not be recorded (a "History:" line on
//   standard error);
// - no session start of the chosen day was in the logs: nothing was
//   counted, which is not a quiet day (a "veskarune: no session" line on
//   standard error).
// The history records what it was asked to whenever the figures are
// complete and the day's session was found, even when another output
// failed, so status 1 does not mean the history is unchanged.
// --help and --version whose text could not be written end with it too.
inline constexpr int kExitDamaged = 1;

// The options are wrong: an unknown option, an option without its file
// name, options without DAYS after them, an option after DAYS, or an
// output path that leads to a file of the run or to something that is not
// a regular file. One line on standard error; nothing was done and no
// file touched.
inline constexpr int kExitUsage = 2;

// Another run holds the working directory (EX_TEMPFAIL: try again later).
// One line on standard error; nothing was touched.
inline constexpr int kExitBusy = 75;

// A fatal error ended the run at once: the first argument is not a number,
// or a file failure in a step that cannot go on (the log missing, a step
// without file error handling, a working file that cannot be deleted). The
// fatal error report on standard error names it and the step, and one plain
// "veskarune:" line after it says what to do; the working files stay and no
// output is written.
inline constexpr int kExitFatal = 217;

// Plus the signal's number (143 SIGTERM, 130 SIGINT, 129 SIGHUP): the
// signal stopped the run at its next block or step. Its working files and
// any temporary output were removed, the directory's lock is free, and
// the report is as far as it came ("Stopped by" on standard error). The
// process ends by the signal itself, which a shell shows as this status.
inline constexpr int kExitSignalBase = 128;

}  // namespace vk
