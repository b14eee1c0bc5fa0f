// The run: every step once, in a fixed order, then the outputs asked for.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "run/exit_status.h"
#include "run/run_state.h"
#include "sequence/command_line.h"
#include "sequence/outputs.h"

namespace vk {

struct Step {
  const char* name;  // as the fatal error report shows it
  void (*function)(RunState& run);
};

// The run's steps, first to last.
std::span<const Step> AllSteps();

// The steps from the first one named `first` to the first one named `last`
// after it, both included; for tests that run part of the chain.
std::span<const Step> StepsBetween(std::string_view first, std::string_view last);

// Runs `steps` in order. An error that escapes a step ends the run with
// the fatal error report on standard error; the later steps do not run and
// the working files stay. Returns kExitFatal then, else kExitComplete.
int RunSteps(RunState& run, std::span<const Step> steps);

// Runs every step, then writes the outputs `request` asks for, unless the
// run was fatal. Returns the exit status (run/exit_status.h).
int RunAllSteps(RunState& run, const Request& request);

}  // namespace vk
