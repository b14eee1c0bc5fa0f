// Sorted runs: when the distinct lines of a sort outgrow its memory, the
// counter's lines go, sorted and with their counts, to an unnamed scratch
// file in the working directory, and the runs are merged at the end.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "io/text_file.h"
#include "sort/line_counter.h"
#include "sort/line_sort.h"

namespace vk {

// An unnamed file in the working directory that disappears when closed.
// Failures are raised as FileFailure naming a "scratch file".
class ScratchFile {
 public:
  ScratchFile();
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  void Append(const void* data, size_t n);
  void Flush();
  // Writes out what is held and reads from the start from now on.
  void Rewind();
  // Reads exactly n bytes; false at a clean end of data.
  bool Read(void* data, size_t n);

 private:
  static constexpr size_t kBlock = 1 << 20;
  static constexpr size_t kReadBlock = 64 << 10;  // many runs may be read at once

  void WriteAll(const char* p, size_t n);

  int fd_ = -1;
  std::vector<char> buf_;
  std::vector<char> in_;
  size_t in_pos_ = 0, in_end_ = 0;
};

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
