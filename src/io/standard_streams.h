// The process's standard streams and the signals that would end a run
// half-way.
#pragma once

#include <cstdio>

namespace vk {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that
// no file the run opens takes one of their numbers and console text cannot
// land in a working file. Returns true when standard output was closed:
// the summary then cannot reach the user.
bool ReserveStandardDescriptors();

// A reader that went away (SIGPIPE) or a file-size limit (SIGXFSZ) then
// fails the write with EPIPE or EFBIG instead of killing the process, so
// the run can tell the user and clean up.
void IgnoreFatalWriteSignals();

// Flushes `stream`: false when that, or any write to it before, failed.
bool FlushedWithoutError(std::FILE* stream);

}  // namespace vk
