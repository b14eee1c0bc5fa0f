#include "tally/tally.h"

namespace vk {

namespace {

void CopyWithoutEmptyLines(RunState& run, TextFile& source, TextFile& target) {
  try {
    source.OpenRead();
    target.OpenWrite();
    for (std::string_view line; source.NextLine(line);) {
      if (!line.empty()) target.WriteLine(line);
    }
    source.Close();
    target.Close();
  } catch (const FileFailure& failure) {
    // The handles stay as they are; the next open of each closes it.
    ReportFileFailure(run, failure);
  }
}

}  // namespace

void CLEARBLANK(RunState& run) { CopyWithoutEmptyLines(run, run.files.L, run.files.Q); }

void CLEARBLANKS(RunState& run) { CopyWithoutEmptyLines(run, run.files.J, run.files.Q); }

}  // namespace vk
