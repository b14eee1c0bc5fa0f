// The outputs the command line can ask for beside the report, one row
// each: its option, its help line and its writer. The command line's
// parser, --help and the step that writes the outputs all read this table;
// a new format is one row and one writer.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "export/figures.h"
#include "run/run_state.h"

namespace vk {

struct OutputFormat {
  std::string_view option;  // "--json"; "--json=FILE" works too
  std::string_view help;    // what --help says after "--json FILE"
  // Writes the figures to `path`. Returns the line for standard error when
  // it could not; what stood at `path` is then as it was.
  std::optional<std::string> (*write)(const Figures& figures, const std::string& path);
};

// Every output, in the order --help lists them and the run writes them.
std::span<const OutputFormat> OutputFormats();

struct OutputRequest {
  const OutputFormat* format;
  std::string path;
};

// Writes each output asked for, in the table's order, once the steps are
// done. Each failure is told with its line on standard error; returns
// false when there was one.
bool WriteOutputs(RunState& run, const std::vector<OutputRequest>& requests, bool complete);

}  // namespace vk
