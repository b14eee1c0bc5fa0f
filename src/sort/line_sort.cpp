#include "sort/line_sort.h"

#include <exception>
#include <optional>
#include <memory>
#include <thread>
#include <vector>

#include "io/errors.h"
#include "io/text_file.h"
#include "simd/byte_search.h"
#include "simd/level.h"
#include "sort/line_counter.h"
#include "sort/sorted_runs.h"

namespace vk {

namespace {

Status SortProblem(const std::string& what, const FileFailure& failure) {
  return Status::Failure("Line sort: " + what + ": " + failure.what());
}

}  // namespace

Status SortLines(const std::string& source, const std::string& target, const SortOptions& options, LineParts* parts) {
  TextFile out(target);
  try {
    out.OpenWrite();
  } catch (const FileFailure& failure) {
    return SortProblem("cannot create " + target, failure);
  }
  std::string doing = "cannot read " + source;
  try {
    TextFile in(source);
    in.OpenRead();
    LineCounter counter;
    std::vector<std::unique_ptr<SortedRun>> runs;
    // With parts: the part the lines now belong to, and the sort's part that
    // is the counter's part 0.
    size_t part = 0, run_first_part = 0;
    const std::vector<uint64_t> no_starts;
    const std::vector<uint64_t>& starts = parts ? parts->starts : no_starts;
    if (parts) parts->counts.assign(starts.size() + 1, {});
    // Ends every part that begins at or before `offset` (parts may be empty).
    auto begin_parts_to = [&](uint64_t offset) {
      while (part < starts.size() && starts[part] <= offset) {
        counter.EndPart();
        ++part;
      }
    };
    auto spill = [&]() __attribute__((noinline)) {
      doing = "cannot write a scratch file for " + source;
      runs.push_back(std::make_unique<SortedRun>(counter, parts ? std::optional<size_t>(run_first_part) : std::nullopt));
      KeepRunsFew(runs, parts ? parts->counts.size() : 0, options.runs_at_once);
      counter.Clear();
      run_first_part = part;
      doing = "cannot read " + source;
    };
    // The kernel of the sort: every line split out and counted, at the
    // processor's level. Only a new line makes the table bigger.
    RunAtLevel(ActiveLevel(), [&]<SimdLevel L>() {
      // With parts, the text is cut where a part begins: no line pays for
      // the parts.
      auto count = [&](std::string_view line) __attribute__((always_inline)) {
        if (counter.Add(line) && counter.bytes_beside_longest() > options.run_bytes) spill();
      };
      for (std::string_view lines; in.NextLines(lines);) {
        uint64_t at = in.text_offset();
        while (part < starts.size() && starts[part] < at + lines.size()) {
          const size_t cut = starts[part] > at ? static_cast<size_t>(starts[part] - at) : 0;
          ForEachLine<L>(lines.substr(0, cut), count);
          lines.remove_prefix(cut);
          at += cut;
          begin_parts_to(at);
        }
        ForEachLine<L>(lines, count);
      }
    });
    begin_parts_to(UINT64_MAX);  // parts that begin after the last line
    in.Close();
    if (!runs.empty() && !counter.empty()) spill();  // the last run joins the others
    doing = "cannot write " + target;
    if (runs.empty()) {
      for (const LineCounter::Entry* e : counter.Sorted()) {
        if (!parts) {
          out.WriteLineCopies(counter.Key(*e), e->count);
          continue;
        }
        const std::vector<uint64_t> counts = counter.PartCounts(*e);
        out.WriteLineCopies(counter.Key(*e), WrittenCount(*parts, e->count, counts));
        for (size_t p = 0; p < counts.size(); ++p) {
          if (counts[p] > 0) parts->counts[p].emplace_back(counter.Key(*e), counts[p]);
        }
      }
    } else {
      MergeRuns(runs, out, parts);
    }
    out.Close();
  } catch (const FileFailure& failure) {
    try {
      if (out.is_open()) out.Close();
    } catch (const FileFailure&) {
      // One line per sort: the first trouble is the one told.
    }
    return SortProblem(doing, failure);
  }
  return Status();
}

void SortSideBySide(const std::vector<SortJob>& jobs, const std::function<void(const Status& sorted)>& tell) {
  if (jobs.empty()) return;
  Status first_problem;
  std::exception_ptr first_error;
  std::thread first([&] {
    try {
      first_problem = SortLines(jobs[0].source, jobs[0].target, {}, jobs[0].parts);
    } catch (...) {
      first_error = std::current_exception();
    }
  });
  std::vector<Status> later_problems;
  std::exception_ptr later_error;
  try {
    for (size_t i = 1; i < jobs.size(); ++i) {
      later_problems.push_back(SortLines(jobs[i].source, jobs[i].target, {}, jobs[i].parts));
    }
  } catch (...) {
    later_error = std::current_exception();
  }
  first.join();
  if (first_error) std::rethrow_exception(first_error);
  tell(first_problem);
  for (const auto& problem : later_problems) tell(problem);
  if (later_error) std::rethrow_exception(later_error);
}

}  // namespace vk
