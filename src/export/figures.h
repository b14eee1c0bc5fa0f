// What every output beside the report is written from: the run's state
// after its last step, the echoes' figures merged once, and whether the
// run was complete.
#pragma once

#include <vector>

#include "io/replace_file.h"
#include "run/run_state.h"

namespace vk {

struct Figures {
  const RunState& run;
  std::vector<EchoFigures> echoes;  // as EchoFiguresOf gives them
  bool complete;                    // false: the run ends with status 1
  // The files an output must not replace: the logs, the report, the
  // working files and the other outputs.
  std::vector<FileIdentity> keep = {};
};

// One entry per distinct echo name, names compared byte for byte, in the
// line sort's order, with the counts under that exact name: the groups the
// count passes kept, merged.
std::vector<EchoFigures> EchoFiguresOf(const RunState& run);

}  // namespace vk
