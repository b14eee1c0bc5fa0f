// The files of the history as SQLite opens them: the database and the
// files SQLite keeps beside it (its -journal, -wal and -shm) pass the
// run's own guards, as the run's text files do (io/text_file.h):
// - a name is opened only when nothing stands there or a regular file
//   does: a symbolic link, FIFO, device or socket at it is refused, never
//   opened, so none can lead the writes elsewhere or hold the open up;
// - a file opened to be written is refused when another name shares it;
// - every open, write, sync and removal passes FaultBefore()
//   (io/system_file.h), where a test puts its faults.
// A connection opened with GuardedVfsName() gets all of this.
#pragma once

#include <string>

namespace vk {

// The name of the guarded file system to give sqlite3_open_v2; it is made
// known to SQLite on the first call.
const char* GuardedVfsName();

// Why the guards refused the last open they refused on this thread, in
// words, and forgets it; empty when they refused none since.
std::string TakeGuardRefusal();

}  // namespace vk
