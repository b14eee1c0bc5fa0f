#include "sort/sorted_runs.h"

#include <algorithm>
#include <span>

#include "io/errors.h"
#include "sort/line_order.h"

namespace vk {

SortedRun::SortedRun(LineCounter& counter, std::optional<size_t> first_part) {
  if (first_part) {
    first_part_ = *first_part;
    part_counts_.resize(counter.parts());
  }
  for (const LineCounter::Entry* e : counter.Sorted()) {
    Append(counter.Key(*e), e->count, first_part ? counter.PartCounts(*e) : std::vector<uint64_t>());
  }
  file_.Rewind();
}

// A line's record, as Next() reads it back: its length and count, its
// bytes, then its counts by part.
void SortedRun::Append(std::string_view key, uint64_t count, const std::vector<uint64_t>& by_part) {
  uint64_t header[2] = {key.size(), count};
  file_.Append(header, sizeof header);
  file_.Append(key.data(), key.size());
  file_.Append(by_part.data(), by_part.size() * sizeof(uint64_t));
}

bool SortedRun::Next() {
  uint64_t header[2];
  if (!file_.Read(header, sizeof header)) return false;
  key_.resize(static_cast<size_t>(header[0]));
  count_ = header[1];
  // A run cut short is a write that did not make it.
  if (!file_.Read(key_.data(), key_.size()) ||
      !file_.Read(part_counts_.data(), part_counts_.size() * sizeof(uint64_t))) {
    throw FileError(kDiskFull);
  }
  return true;
}

namespace {

// Merges `runs`, calling emit(key, count, by_part) once for each distinct
// line, in line order, with its counts added up over the runs; by_part has
// `part_count` counts (none without parts).
template <typename Emit>
void MergeInto(std::span<const std::unique_ptr<SortedRun>> runs, size_t part_count, Emit&& emit) {
  auto later = [](const SortedRun* a, const SortedRun* b) { return CompareLines(a->key(), b->key()) > 0; };
  std::vector<SortedRun*> heap;
  for (const auto& run : runs) {
    if (run->Next()) heap.push_back(run.get());
  }
  std::make_heap(heap.begin(), heap.end(), later);
  std::string key;
  uint64_t count = 0;
  std::vector<uint64_t> by_part(part_count);
  // Adds the line at the head of `run` to the counts, and moves it on.
  auto take = [&](SortedRun* run) {
    count += run->count();
    for (size_t p = 0; p < run->part_counts().size(); ++p) by_part[run->first_part() + p] += run->part_counts()[p];
    if (run->Next()) {
      heap.push_back(run);
      std::push_heap(heap.begin(), heap.end(), later);
    }
  };
  while (!heap.empty()) {
    std::pop_heap(heap.begin(), heap.end(), later);
    SortedRun* first = heap.back();
    heap.pop_back();
    key = first->key();
    count = 0;
    std::fill(by_part.begin(), by_part.end(), 0);
    take(first);
    // Within one run every line is distinct; equal lines come from others.
    while (!heap.empty() && heap.front()->key() == key) {
      std::pop_heap(heap.begin(), heap.end(), later);
      SortedRun* same = heap.back();
      heap.pop_back();
      take(same);
    }
    emit(key, count, by_part);
  }
}

}  // namespace

SortedRun::SortedRun(std::span<const std::unique_ptr<SortedRun>> runs, size_t part_count) {
  part_counts_.resize(part_count);
  for (const auto& run : runs) level_ = std::max(level_, run->level() + 1);
  MergeInto(runs, part_count, [&](const std::string& key, uint64_t count, const std::vector<uint64_t>& by_part) {
    Append(key, count, by_part);
  });
  file_.Rewind();
}

void KeepRunsFew(std::vector<std::unique_ptr<SortedRun>>& runs, size_t part_count, size_t at_once) {
  // The last runs, when as many as a merge takes are of one level, become
  // one run of the next: each line is written again once per level, and
  // fewer than that many runs per level stay open. One run at once would
  // merge itself for ever.
  at_once = std::max<size_t>(at_once, 2);
  while (runs.size() >= at_once) {
    const size_t first = runs.size() - at_once;
    const size_t level = runs.back()->level();
    if (runs[first]->level() != level) break;
    const std::span<const std::unique_ptr<SortedRun>> group(runs.data() + first, at_once);
    auto merged = std::make_unique<SortedRun>(group, part_count);
    runs.resize(first);
    runs.push_back(std::move(merged));
  }
}

void MergeRuns(std::vector<std::unique_ptr<SortedRun>>& runs, TextFile& out, LineParts* parts) {
  const size_t part_count = parts ? parts->counts.size() : 0;
  MergeInto(runs, part_count, [&](const std::string& key, uint64_t count, const std::vector<uint64_t>& by_part) {
    out.WriteLineCopies(key, parts ? WrittenCount(*parts, count, by_part) : count);
    for (size_t p = 0; p < by_part.size(); ++p) {
      if (by_part[p] > 0) parts->counts[p].emplace_back(key, by_part[p]);
    }
  });
}

}  // namespace vk
