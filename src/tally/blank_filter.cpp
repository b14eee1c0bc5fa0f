#include "tally/tally.h"

namespace vk {

namespace {

void CopyWithoutEmptyLines(RunState& run, TextFile& source, TextFile& target) {
  try {
    source.OpenRead();
    target.OpenWrite();
    size_t copies;
    for (std::string_view line; source.NextLine(line);) {
      if (line.empty()) continue;
      target.WriteLine(line);
      target.Write(source.ReadCopiesOf(line, copies));  // the same line again, as read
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
