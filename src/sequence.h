// The run: every step once, in a fixed order, and how the run ends.
#pragma once

#include "run/run_state.h"

namespace vk {

inline constexpr int kExitComplete = 0;
inline constexpr int kExitDamaged = 1;   // a step reported a file failure
inline constexpr int kExitFatal = 217;

// Runs the steps in order, then writes the exports asked for. An error that
// escapes a step ends the run with the fatal error report on standard
// error; the later steps do not run, the working files stay and nothing is
// exported. Returns the exit status.
int RunAllSteps(RunState& run);

}  // namespace vk
