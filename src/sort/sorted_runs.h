// Sorted runs: when the distinct lines of a sort outgrow its memory, the
// counter's lines go, sorted and with their counts, to an unnamed scratch
// file in the working directory, and the runs are merged at the end.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "io/scratch_file.h"
#include "io/text_file.h"
#include "sort/line_counter.h"
#include "sort/line_sort.h"

namespace vk {

// A sorted run of distinct lines with their counts, read back one at a time.
class SortedRun {
 public:
  // Writes the counter's lines out in line order; the counter is left as it
  // is. With `first_part`, each line's counts by part go along, the
  // counter's part 0 being the sort's part `first_part`.
  explicit SortedRun(LineCounter& counter, std::optional<size_t> first_part = std::nullopt);

  // The next line and its count; false after the last.
  bool Next();
  const std::string& key() const { return key_; }
  uint64_t count() const { return count_; }
  // The line's counts by part, from part first_part() on.
  size_t first_part() const { return first_part_; }
  const std::vector<uint64_t>& part_counts() const { return part_counts_; }

 private:
  ScratchFile file_;
  std::string key_;
  uint64_t count_ = 0;
  size_t first_part_ = 0;
  std::vector<uint64_t> part_counts_;
};

// Merges the runs into `out`: each line once per time it was counted, in
// line order; equal lines from several runs add up, and so do their counts
// by part into `parts` when given (its counts sized to the sort's parts).
void MergeRuns(std::vector<std::unique_ptr<SortedRun>>& runs, TextFile& out, LineParts* parts = nullptr);

}  // namespace vk
