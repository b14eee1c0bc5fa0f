// The line sort: every line of a source file, sorted, into a target file
// created anew.
//
// The order is the line order of sort/line_order.h. Equal lines are
// counted rather than compared (sort/line_counter.h), and when the distinct
// lines outgrow the memory budget they go to sorted runs in unnamed scratch
// files that are merged at the end (sort/sorted_runs.h). The longest line is
// not counted against the budget: one longer than the budget is held whole
// either way. Lines are split and counted at the processor's level
// (simd/level.h).
//
// A source that cannot be read or a target that cannot be written leaves the
// target empty as far as it got and gives one line for standard error; the
// run goes on.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/status.h"

namespace vk {

struct SortOptions {
  size_t run_bytes = 16u << 20;  // memory for distinct lines before a run is spilled
  // Runs merged at once, at most (2 or more): each holds a scratch file
  // open, and a process may hold only so many (2048 in the Windows C
  // runtime, often 1024 on Linux). As runs are made, groups of them are
  // merged into runs of their own.
  size_t runs_at_once = 64;
};

// The lines of a source counted by part as well. Parts are given by where
// they begin, as byte offsets in the source, each at the start of a line:
// part 0 is the lines before starts[0], part k those from starts[k - 1] up
// to starts[k], the last part the rest. `starts` ascends; a part may be
// empty.
struct LineParts {
  std::vector<uint64_t> starts;
  // The lines of the parts before this one are counted, not written to
  // the target: the target holds the lines from its start on.
  size_t first_written = 0;
  // Set by the sort: for each part, each distinct line in it with its
  // count, in line order.
  std::vector<std::vector<std::pair<std::string, uint64_t>>> counts;
};

// Sorts source into target. Touches nothing but the two files and unnamed
// scratch files, so sorts of other files may run beside it. Fails with the
// line for standard error when something went wrong.
Status SortLines(const std::string& source, const std::string& target, const SortOptions& options = {},
                 LineParts* parts = nullptr);

struct SortJob {
  std::string source, target;
  LineParts* parts = nullptr;  // counted by part as well, when given
};

// Runs sorts that share no file: the first on a second thread, the others
// one after another beside it. Once all have ended, `tell` gets each
// finished sort's result in the order of `jobs`. An error that escapes the
// first sort is raised before anything is told; one that escapes a later
// sort stops the sorts after it and is raised once the others are told.
void SortSideBySide(const std::vector<SortJob>& jobs, const std::function<void(const Status& sorted)>& tell);

}  // namespace vk
