// What every output beside the report is written from: the run's state
// after its last step, the echoes' figures merged once, and whether the
// run was complete; and how every output file is written.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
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
  // For each of run.days, the day's echoes with any traffic, laid out as
  // `echoes` are.
  std::vector<std::vector<EchoFigures>> day_echoes = {};
  // The history asked for (--history), which the page shows; empty without.
  std::string history_path = {};
};

// One entry per distinct echo name, names compared byte for byte, in the
// line sort's order, with the counts under that exact name: three lists of
// groups in that order (incoming, outgoing, duplicates), merged.
std::vector<EchoFigures> MergedEchoFigures(const std::vector<NameCount>& incoming,
                                           const std::vector<NameCount>& outgoing,
                                           const std::vector<NameCount>& duplicates);

// The run's echoes: the groups its count passes kept, merged.
std::vector<EchoFigures> EchoFiguresOf(const RunState& run);

// Everything the outputs are written from.
Figures FiguresOf(const RunState& run, bool complete);

// Takes an output's text a piece at a time, in order.
using PieceSink = std::function<void(std::string_view)>;

// Writes the output file `path` leads to: `write` gives its text to the
// sink, into a new file beside it that is then renamed into place
// (io/replace_file.h), never over one of figures.keep. A long text is
// never held whole. Returns the reason when the file could not be written;
// what stood at `path` is then as it was.
std::optional<std::string> WriteOutputFile(const Figures& figures, const std::string& path,
                                           const std::function<void(const PieceSink&)>& write);

}  // namespace vk
