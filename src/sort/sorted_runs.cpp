#include "sort/sorted_runs.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "io/errors.h"
#include "io/write_behind.h"
#include "sort/line_order.h"

namespace vk {

namespace {

constexpr const char* kScratchName = "scratch file";

}  // namespace

ScratchFile::ScratchFile() {
  fd_ = ::open(".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    char name[] = ".veskarune-sort-XXXXXX";
    fd_ = ::mkostemp(name, O_CLOEXEC);
    if (fd_ >= 0) ::unlink(name);
  }
  if (fd_ < 0) throw FileErrorFromErrno(errno, kScratchName);
}

ScratchFile::~ScratchFile() { ::close(fd_); }

void ScratchFile::Append(const void* data, size_t n) {
  const char* p = static_cast<const char*>(data);
  if (buf_.size() + n > kBlock) Flush();
  if (n > kBlock) {
    WriteAll(p, n);
    return;
  }
  buf_.insert(buf_.end(), p, p + n);
}

void ScratchFile::Flush() {
  WriteAll(buf_.data(), buf_.size());
  buf_.clear();
}

void ScratchFile::Rewind() {
  Flush();
  std::vector<char>().swap(buf_);
  if (::lseek(fd_, 0, SEEK_SET) < 0) throw FileErrorFromErrno(errno, kScratchName);
  in_pos_ = in_end_ = 0;
}

bool ScratchFile::Read(void* data, size_t n) {
  char* p = static_cast<char*>(data);
  while (n > 0) {
    if (in_pos_ == in_end_) {
      in_.resize(kReadBlock);
      ssize_t got;
      do {
        got = ::read(fd_, in_.data(), in_.size());
      } while (got < 0 && errno == EINTR);
      if (got < 0) throw FileErrorFromErrno(errno, kScratchName);
      if (got == 0) return false;
      in_pos_ = 0;
      in_end_ = static_cast<size_t>(got);
    }
    size_t take = std::min(n, in_end_ - in_pos_);
    std::memcpy(p, in_.data() + in_pos_, take);
    in_pos_ += take;
    p += take;
    n -= take;
  }
  return true;
}

void ScratchFile::WriteAll(const char* p, size_t n) {
  if (int err = WriteFully(fd_, p, n)) throw FileErrorFromErrno(err, kScratchName);
}

SortedRun::SortedRun(LineCounter& counter, std::optional<size_t> first_part) {
  if (first_part) {
    first_part_ = *first_part;
    part_counts_.resize(counter.parts());
  }
  for (const LineCounter::Entry* e : counter.Sorted()) {
    uint64_t header[2] = {e->length, e->count};
    file_.Append(header, sizeof header);
    file_.Append(counter.Key(*e).data(), e->length);
    if (first_part) {
      const std::vector<uint64_t> counts = counter.PartCounts(*e);
      file_.Append(counts.data(), counts.size() * sizeof(uint64_t));
    }
  }
  file_.Rewind();
}

bool SortedRun::Next() {
  uint64_t header[2];
  if (!file_.Read(header, sizeof header)) return false;
  key_.resize(header[0]);
  count_ = header[1];
  // A run cut short is a write that did not make it.
  if (!file_.Read(key_.data(), key_.size()) ||
      !file_.Read(part_counts_.data(), part_counts_.size() * sizeof(uint64_t))) {
    throw FileError(kDiskFull);
  }
  return true;
}

void MergeRuns(std::vector<std::unique_ptr<SortedRun>>& runs, TextFile& out, LineParts* parts) {
  auto later = [](const SortedRun* a, const SortedRun* b) { return CompareLines(a->key(), b->key()) > 0; };
  std::vector<SortedRun*> heap;
  for (auto& run : runs) {
    if (run->Next()) heap.push_back(run.get());
  }
  std::make_heap(heap.begin(), heap.end(), later);
  std::string key;
  uint64_t count = 0;
  std::vector<uint64_t> by_part(parts ? parts->counts.size() : 0);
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
    out.WriteLineCopies(key, count);
    for (size_t p = 0; p < by_part.size(); ++p) {
      if (by_part[p] > 0) parts->counts[p].emplace_back(key, by_part[p]);
    }
  }
}

}  // namespace vk
