// The last step: the working files go, the log and the report stay.
#pragma once

#include "run/run_state.h"

namespace vk {

// QUIT: deletes each working file that exists, in a fixed order, then prints the
// closing prompt. No input is read. A file that exists but cannot be deleted
// (for example one a failed step left open) is fatal.
void CleanUp(RunState& run);

// Deletes every working file that exists, whatever state its handle is in
// (a run stopped by a signal); a name that cannot be deleted is passed by.
// The log and the report stay.
void RemoveWorkingFiles();

}  // namespace vk
