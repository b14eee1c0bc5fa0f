/*
 * Holds the table of extra outputs and runs the writers asked for over one shared set of figures,
 * reporting each failure and carrying on with the rest.
 */
#include "outputs.h"

#include <algorithm>

#include "export/export.h"

namespace vk {

namespace {

const OutputFormat kOutputs[] = {
    {"--json", "also write the day's figures to FILE as JSON", WriteJsonExport},
    {"--csv", "also write the per-echo figures to FILE as CSV", WriteCsvExport},
};

}  // namespace

std::span<const OutputFormat> OutputFormats() { return kOutputs; }

bool WriteOutputs(RunState& run, const std::vector<OutputRequest>& requests, bool complete) {
  if (requests.empty()) return true;
  const Figures figures{run, EchoFiguresOf(run), complete};
  bool written = true;
  for (const OutputFormat& format : kOutputs) {
    for (const OutputRequest& request : requests) {
      // Matched by address, so a request's format must point into this table; the outer loop gives
      // the table's order whatever the order of the requests.
      if (request.format != &format) continue;
      if (std::optional<std::string> problem = format.write(figures, request.path)) {
        ErrorLine(run, *problem);
        written = false;
      }
    }
  }
  return written;
}

}  // namespace vk
