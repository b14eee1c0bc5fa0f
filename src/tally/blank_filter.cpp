#include "tally/tally.h"

namespace vk {

namespace {

// With `dropped`, the empty lines left out are counted there.
void CopyWithoutEmptyLines(RunState& run, TextFile& source, TextFile& target, int64_t* dropped = nullptr) {
  try {
    source.OpenRead();
    target.OpenWrite();
    size_t copies;
    for (std::string_view line; source.NextLine(line);) {
      if (line.empty()) {
        if (dropped) ++*dropped;
        continue;
      }
      // The copies that follow it are read at once and made anew in the
      // target from the line itself.
      source.ReadCopiesOf(line, copies);
      target.WriteLineCopies(line, copies + 1);
    }
    source.Close();
    target.Close();
  } catch (const FileFailure& failure) {
    // The handles stay as they are; the next open of each closes it.
    ReportFileFailure(run, failure);
  }
}

}  // namespace

void DropBlankOutgoingNames(RunState& run) {
  int64_t empty_names = 0;
  CopyWithoutEmptyLines(run, run.files.sorted_outgoing, run.files.without_blanks, &empty_names);
  // The empty names sort first; an export counts them as a name.
  if (run.keep_figures && empty_names > 0) run.ledger.outgoing_groups.push_back(NameCount{"", empty_names});
}

void DropBlankMergedRows(RunState& run) {
  CopyWithoutEmptyLines(run, run.files.sorted_merged_rows, run.files.without_blanks);
}

}  // namespace vk
