#include "tally/tally.h"

#include <optional>
#include <string>
#include <vector>

namespace vk {

namespace {

// One control-break pass over a sorted list of names: a row per run of
// equal names, with its count and, where the pass has a total, its share.
class CountPass {
 public:
  // `total` is the shares' denominator; without one no shares are written.
  // The duplicate list skips empty lines wherever they stand. With
  // `groups`, every group with a count is also kept there, the skipped
  // empty lines first.
  CountPass(TextFile& input, TextFile& output, size_t count_width, std::optional<int64_t> total, bool skip_empty,
            std::vector<NameCount>* groups)
      : input_(input),
        output_(output),
        count_width_(count_width),
        total_(total),
        skip_empty_(skip_empty),
        groups_(groups) {}

  void Run() {
    size_t copies;
    for (std::string_view line; input_.NextLine(line);) {
      // A run of equal lines in the sorted list is taken at once; each copy
      // would do just what the line itself does.
      input_.ReadCopiesOf(line, copies);
      if (skip_empty_ && line.empty()) {
        skipped_ += 1 + static_cast<int64_t>(copies);
        continue;
      }
      if (line == name_) {
        count_ += 1 + static_cast<int64_t>(copies);
      } else if (!line.empty()) {
        CloseGroup();
        name_.assign(line);
        count_ = 1 + static_cast<int64_t>(copies);
      }
    }
    // The last group is always written whole; an empty list gives the
    // empty-name row with count 0 and no division.
    WriteNameField();
    WriteCountAndShare();
    Keep();
    if (groups_ && skipped_ > 0) groups_->insert(groups_->begin(), NameCount{"", skipped_});
  }

 private:
  void Keep() {
    if (groups_ && count_ > 0) groups_->push_back(NameCount{name_, count_});
  }

  // Closing a group writes only what it has: the first group (no name,
  // count 0) writes nothing, and empty names at the head of the list give a
  // row without a name field.
  void CloseGroup() {
    if (!name_.empty()) WriteNameField();
    if (count_ != 0) WriteCountAndShare();
    Keep();
  }

  // The name field and " :", written in place: a name can be very long.
  void WriteNameField() {
    output_.Write(name_);
    output_.Write(NameFieldPadding(name_.size()));
    output_.Write(" :");
  }

  void WriteCountAndShare() {
    output_.Write(" ");
    output_.Write(RightAligned(count_, count_width_));
    if (total_) {
      output_.Write(" ");
      output_.Write(ShareText(count_ == 0 ? 0.0 : Share(count_, *total_)));
      output_.Write("%");
    }
    output_.WriteLine();
  }

  TextFile& input_;
  TextFile& output_;
  const size_t count_width_;
  const std::optional<int64_t> total_;
  const bool skip_empty_;
  std::vector<NameCount>* const groups_;
  int64_t skipped_ = 0;

  // The open group.
  std::string name_;
  int64_t count_ = 0;
};

}  // namespace

void CountMessages(RunState& run) {
  WorkingFiles& f = run.files;
  try {
    f.sorted_incoming.OpenRead();
    f.without_blanks.OpenRead();
    f.count_rows.OpenWrite();
    const bool keep = run.keep_figures;
    CountPass{f.sorted_incoming,   f.count_rows, layout::kIncomingCountWidth,
              run.counts.incoming, false,        keep ? &run.ledger.incoming_groups : nullptr}
        .Run();
    CountPass{f.without_blanks,    f.count_rows, layout::kOutgoingCountWidth,
              run.counts.outgoing, false,        keep ? &run.ledger.outgoing_groups : nullptr}
        .Run();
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
    CountPass{f.sorted_duplicates, f.merged_rows, layout::kDuplicateCountWidth,
              std::nullopt,        true,          run.keep_figures ? &run.ledger.duplicate_groups : nullptr}
        .Run();
    f.merged_rows.WriteLine();
    f.merged_rows.Close();
    f.sorted_duplicates.Close();
  } catch (const FileFailure& failure) {
    ReportFileHandlingError(run, failure);
  }
}

}  // namespace vk
