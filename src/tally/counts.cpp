#include "tally/tally.h"

#include <optional>
#include <string>

namespace vk {

namespace {

// One control-break pass over a sorted list of names: a row per run of
// equal names, with its count and, where the pass has a total, its share.
struct CountPass {
  TextFile& input;
  TextFile& output;
  size_t count_width;
  std::optional<int64_t> total;  // the shares' denominator; none: no shares
  bool skip_empty;               // the duplicate list skips empty lines anywhere

  // The open group.
  std::string name;
  int64_t count = 0;

  void WriteCountAndShare(double share) {
    output.Write(" ");
    output.Write(RightAligned(count, count_width));
    if (total) {
      output.Write(" ");
      output.Write(ShareText(share));
      output.Write("%");
    }
    output.WriteLine();
  }

  // Closing a group writes only what it has: the first group (no name,
  // count 0) writes nothing, and empty names at the head of the list give a
  // row without a name field.
  void CloseGroup() {
    if (!name.empty()) output.Write(NameField(name) + " :");
    if (count != 0) WriteCountAndShare(total ? Share(count, *total) : 0.0);
  }

  void Run() {
    size_t copies;
    for (std::string_view line; input.NextLine(line);) {
      // A run of equal lines in the sorted list is taken at once; each copy
      // would do just what the line itself does.
      input.ReadCopiesOf(line, copies);
      if (skip_empty && line.empty()) continue;
      if (line == name) {
        count += 1 + static_cast<int64_t>(copies);
      } else if (!line.empty()) {
        CloseGroup();
        name.assign(line);
        count = 1 + static_cast<int64_t>(copies);
      }
    }
    // The last group is always written whole; an empty list gives the
    // empty-name row with count 0 and no division.
    output.Write(NameField(name) + " :");
    WriteCountAndShare(total && count != 0 ? Share(count, *total) : 0.0);
  }
};

}  // namespace

void CountMessages(RunState& run) {
  WorkingFiles& f = run.files;
  try {
    f.sorted_incoming.OpenRead();
    f.without_blanks.OpenRead();
    f.count_rows.OpenWrite();
    CountPass{f.sorted_incoming, f.count_rows, kIncomingCountWidth, run.counts.imports, false}.Run();
    CountPass{f.without_blanks, f.count_rows, kOutgoingCountWidth, run.counts.exports, false}.Run();
    f.sorted_incoming.Close();
    f.count_rows.Close();
    f.without_blanks.Close();
  } catch (const FileFailure& failure) {
    ReportFileFailure(run, failure);
  }
}

void CountDuplicates(RunState& run) {
  WorkingFiles& f = run.files;
  try {
    f.sorted_duplicates.OpenRead();
    f.merged_rows.OpenAppend();
    CountPass{f.sorted_duplicates, f.merged_rows, kDuplicateCountWidth, std::nullopt, true}.Run();
    f.merged_rows.WriteLine();
    f.merged_rows.Close();
    f.sorted_duplicates.Close();
  } catch (const FileFailure& failure) {
    ReportFileHandlingError(run, failure);
  }
}

}  // namespace vk
