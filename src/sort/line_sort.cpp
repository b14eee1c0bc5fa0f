#include "sort/line_sort.h"

#include <exception>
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

std::string SortProblem(const std::string& what, const FileFailure& failure) {
  return "Line sort: " + what + ": " + failure.what();
}

}  // namespace

std::optional<std::string> SortLines(const std::string& source, const std::string& target,
                                     const SortOptions& options) {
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
    auto spill = [&]() __attribute__((noinline)) {
      doing = "cannot write a scratch file for " + source;
      runs.push_back(std::make_unique<SortedRun>(counter));
      counter.Clear();
      doing = "cannot read " + source;
    };
    // The kernel of the sort: every line split out and counted, at the
    // processor's level. Only a new line makes the table bigger.
    RunAtLevel(ActiveLevel(), [&]<SimdLevel L>() {
      for (std::string_view lines; in.NextLines(lines);) {
        ForEachLine<L>(lines, [&](std::string_view line) __attribute__((always_inline)) {
          if (counter.Add(line) && counter.bytes_beside_longest() > options.run_bytes) spill();
        });
      }
    });
    in.Close();
    if (!runs.empty() && !counter.empty()) spill();  // the last run joins the others
    doing = "cannot write " + target;
    if (runs.empty()) {
      for (const LineCounter::Entry* e : counter.Sorted()) out.WriteLineCopies(counter.Key(*e), e->count);
    } else {
      MergeRuns(runs, out);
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
  return std::nullopt;
}

void SortSideBySide(const std::vector<SortJob>& jobs,
                    const std::function<void(const std::optional<std::string>& problem)>& tell) {
  if (jobs.empty()) return;
  std::optional<std::string> first_problem;
  std::exception_ptr first_error;
  std::thread first([&] {
    try {
      first_problem = SortLines(jobs[0].source, jobs[0].target);
    } catch (...) {
      first_error = std::current_exception();
    }
  });
  std::vector<std::optional<std::string>> later_problems;
  std::exception_ptr later_error;
  try {
    for (size_t i = 1; i < jobs.size(); ++i) later_problems.push_back(SortLines(jobs[i].source, jobs[i].target));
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
