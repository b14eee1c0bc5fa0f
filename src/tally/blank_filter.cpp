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

void DropBlankOutgoingNames(RunState& run) { CopyWithoutEmptyLines(run, run.files.sorted_outgoing, run.files.without_blanks); }

void DropBlankMergedRows(RunState& run) { CopyWithoutEmptyLines(run, run.files.sorted_merged_rows, run.files.without_blanks); }

}  // namespace vk
