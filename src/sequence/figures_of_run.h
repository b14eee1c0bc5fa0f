// The figures a nightly run shows beside its report, built once its steps
// are done: the value every other output is written from.
#pragma once

#include <vector>

#include "figures/figures.h"
#include "run/run_state.h"

namespace vk {

// One entry per distinct echo name, names compared byte for byte, in the
// line sort's order, with the counts under that exact name: three lists of
// groups in that order (incoming, outgoing, duplicates), merged.
std::vector<EchoFigures> MergedEchoFigures(const std::vector<NameCount>& incoming,
                                           const std::vector<NameCount>& outgoing,
                                           const std::vector<NameCount>& duplicates);

// The run's echoes: the groups its count passes kept, merged.
std::vector<EchoFigures> EchoFiguresOf(const RunState& run);

// Everything the outputs are written from; `complete` is false when the run
// ends with status 1.
Figures FiguresOfRun(const RunState& run, bool complete);

}  // namespace vk
