// Sorted runs: when the distinct lines of a sort outgrow its memory, the
// counter's lines go, sorted and with their counts, to an unnamed scratch
// file in the working directory, and the runs are merged at the end.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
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
  // The runs merged into one: each distinct line once, its counts added
  // up, with `part_count` counts by part from part 0 (none for 0). The runs
  // are read to their ends.
  SortedRun(std::span<const std::unique_ptr<SortedRun>> runs, size_t part_count);

  // How many merges made it: 0 for a run of the counter's lines.
  size_t level() const { return level_; }

  // The next line and its count; false after the last.
  bool Next();
  const std::string& key() const { return key_; }
  uint64_t count() const { return count_; }
  // The line's counts by part, from part first_part() on.
  size_t first_part() const { return first_part_; }
  const std::vector<uint64_t>& part_counts() const { return part_counts_; }

 private:
  void Append(std::string_view key, uint64_t count, const std::vector<uint64_t>& by_part);

  ScratchFile file_;
  size_t level_ = 0;
  std::string key_;
  uint64_t count_ = 0;
  size_t first_part_ = 0;
  std::vector<uint64_t> part_counts_;
};

// Called after each run is added: merges the last `at_once` runs into one
// where they all have the same level, so that however many runs a sort
// makes, few scratch files are open at once (at most at_once - 1 for each
// level). Their lines and counts stay as they were; `part_count` is the
// sort's parts (0 for none).
void KeepRunsFew(std::vector<std::unique_ptr<SortedRun>>& runs, size_t part_count, size_t at_once);

// How many copies of a line the target gets: `count`, less its counts in
// the parts that are counted only (`by_part`, from part 0).
inline uint64_t WrittenCount(const LineParts& parts, uint64_t count, const std::vector<uint64_t>& by_part) {
  for (size_t p = 0; p < parts.first_written && p < by_part.size(); ++p) count -= by_part[p];
  return count;
}

// Merges the runs into `out`: each line once per time it was counted, in
// line order; equal lines from several runs add up, and so do their counts
// by part into `parts` when given (its counts sized to the sort's parts).
void MergeRuns(std::vector<std::unique_ptr<SortedRun>>& runs, TextFile& out, LineParts* parts = nullptr);

}  // namespace vk
