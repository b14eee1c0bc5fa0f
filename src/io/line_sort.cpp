#include "io/line_sort.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <random>
#include <stdlib.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "io/byte_search.h"
#include "io/cpu_features.h"
#include "io/errors.h"
#include "io/text_file.h"
#include "io/write_behind.h"

namespace vk {

namespace {

inline unsigned char Fold(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

template <typename Word>
inline Word Load(const char* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// Chosen anew for each run, so that names made to share one hash cannot
// be prepared in advance to slow the sort's table down.
uint64_t HashSeed() {
  static const uint64_t seed = [] {
    std::random_device source;
    return (static_cast<uint64_t>(source()) << 32 | source()) ^ 0x9E3779B97F4A7C15ull;
  }();
  return seed;
}

// The lines of the long keys' table (more than 16 bytes) are taken a word
// at a time, the last word overlapping the one before it.
inline uint64_t HashLongBytes(uint64_t seed, const char* p, size_t n) {
  constexpr uint64_t kMix = 0xFF51AFD7ED558CCDull;
  uint64_t h = seed ^ n;
  const char* last = p + n - 8;
  for (; p < last; p += 8) {
    h = (h ^ Load<uint64_t>(p)) * kMix;
    h ^= h >> 32;
  }
  h ^= Load<uint64_t>(last);
  h *= 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 29);
}

// a[0, n) == b[0, n) for n of at least 8, the same way.
inline bool SameLongBytes(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i + 8 < n; i += 8) {
    if (Load<uint64_t>(a + i) != Load<uint64_t>(b + i)) return false;
  }
  return Load<uint64_t>(a + n - 8) == Load<uint64_t>(b + n - 8);
}

// Distinct lines with how often each occurred.
class LineCounter {
 public:
  struct Entry {
    size_t offset, length;
    uint64_t hash;
    uint64_t count;
  };

  LineCounter() { short_.assign(kFirstShortSlots, ShortSlot{}); }

  // Counts one more of `line`; true when it is new. Called for every line
  // of a list: a short line seen before is counted inline, and the rest
  // goes to calls of its own.
  __attribute__((always_inline)) bool Add(std::string_view line) {
    if (line.size() > kShortKey) return AddLong(line);
    uint64_t w0, w1;
    ShortWords(line, w0, w1);
    const uint32_t length_plus_one = static_cast<uint32_t>(line.size()) + 1;
    const size_t mask = short_.size() - 1;
    for (size_t slot = ShortHash(w0, w1, line.size()) & mask;; slot = (slot + 1) & mask) {
      ShortSlot& s = short_[slot];
      if (s.length_plus_one == length_plus_one && s.w0 == w0 && s.w1 == w1) {
        ++s.count;
        return false;
      }
      if (s.length_plus_one == 0) return AddNewShort(s, line, w0, w1);
    }
  }

  __attribute__((noinline)) bool AddLong(std::string_view line) {
    // Name lists come in runs of one name: check the last line first.
    if (last_ < entries_.size() && SameKey(entries_[last_], line)) {
      ++entries_[last_].count;
      return false;
    }
    if (table_.empty()) table_.assign(1024, 0);
    uint64_t hash = HashLongBytes(seed_, line.data(), line.size());
    size_t mask = table_.size() - 1;
    size_t slot = hash & mask;
    while (uint32_t ref = table_[slot]) {
      Entry& e = entries_[ref - 1];
      if (e.hash == hash && SameKey(e, line)) {
        ++e.count;
        last_ = ref - 1;
        return false;
      }
      slot = (slot + 1) & mask;
    }
    if (line.size() > kHugeKey) {
      // Held apart: the arena, grown for the lines after it, would double.
      entries_.push_back(Entry{huge_.size(), line.size(), hash, 1});
      huge_.emplace_back(line);
      huge_bytes_ += line.size();
    } else {
      entries_.push_back(Entry{arena_.size(), line.size(), hash, 1});
      arena_.insert(arena_.end(), line.begin(), line.end());
    }
    longest_ = std::max(longest_, line.size());
    table_[slot] = static_cast<uint32_t>(entries_.size());
    last_ = entries_.size() - 1;
    if (++long_used_ * 2 > table_.size()) Grow();
    return true;
  }

  // The memory the counter holds, but for its longest line: a line longer
  // than the whole budget must be held whole anyway, and spilling it would
  // only write it out and read it back.
  size_t bytes_beside_longest() const {
    // Each table is kept at most half full: two slots for every key in it.
    return arena_.size() + huge_bytes_ - longest_ + entries_.size() * sizeof(Entry) +
           long_used_ * 2 * sizeof(uint32_t) + short_used_ * 2 * sizeof(ShortSlot);
  }
  bool empty() const { return entries_.empty(); }

  std::string_view Key(const Entry& e) const {
    if (e.length > kHugeKey) return huge_[e.offset];
    return std::string_view(arena_.data() + e.offset, e.length);
  }

  // The entries in line order, with their counts.
  std::vector<const Entry*> Sorted() {
    for (const ShortSlot& s : short_) {
      if (s.length_plus_one != 0) entries_[s.entry].count = s.count;
    }
    std::vector<const Entry*> order;
    order.reserve(entries_.size());
    for (const Entry& e : entries_) order.push_back(&e);
    std::sort(order.begin(), order.end(),
              [this](const Entry* a, const Entry* b) { return CompareLines(Key(*a), Key(*b)) < 0; });
    return order;
  }

  void Clear() {
    entries_.clear();
    // A run that held a very long line gives its memory back.
    huge_.clear();
    huge_bytes_ = 0;
    if (arena_.capacity() > (64u << 20)) {
      std::vector<char>().swap(arena_);
    } else {
      arena_.clear();
    }
    table_.clear();
    short_.assign(kFirstShortSlots, ShortSlot{});
    short_used_ = long_used_ = longest_ = 0;
    last_ = static_cast<size_t>(-1);
  }

 private:
  // Most names are short: a key of up to 16 bytes is held whole in two
  // words beside its length, found by one hash of the words and compared
  // without touching the arena.
  static constexpr size_t kShortKey = 16;
  static constexpr size_t kFirstShortSlots = 1024;
  struct ShortSlot {
    uint64_t w0, w1;
    uint64_t count;  // the entry's count is brought up to date by Sorted()
    uint32_t length_plus_one;  // 0: a free slot
    uint32_t entry;
  };

  // The words of a short key: with its length they tell it from every other.
  static void ShortWords(std::string_view line, uint64_t& w0, uint64_t& w1) {
    const char* p = line.data();
    const size_t n = line.size();
    if (n >= 8) {
      w0 = Load<uint64_t>(p);
      w1 = Load<uint64_t>(p + n - 8);
    } else if (n >= 4) {
      w0 = Load<uint32_t>(p) | static_cast<uint64_t>(Load<uint32_t>(p + n - 4)) << 32;
      w1 = 0;
    } else {
      w0 = n == 0 ? 0
                  : static_cast<uint64_t>(static_cast<unsigned char>(p[0])) |
                        static_cast<uint64_t>(static_cast<unsigned char>(p[n / 2])) << 8 |
                        static_cast<uint64_t>(static_cast<unsigned char>(p[n - 1])) << 16;
      w1 = 0;
    }
  }

  uint64_t ShortHash(uint64_t w0, uint64_t w1, size_t n) const {
    uint64_t h = (w0 ^ seed_) * 0x9E3779B97F4A7C15ull;
    h ^= (w1 + n) * 0xC2B2AE3D27D4EB4Full;
    return h ^ (h >> 31);
  }

  __attribute__((noinline)) bool AddNewShort(ShortSlot& s, std::string_view line, uint64_t w0, uint64_t w1) {
    s = ShortSlot{w0, w1, 1, static_cast<uint32_t>(line.size()) + 1, static_cast<uint32_t>(entries_.size())};
    entries_.push_back(Entry{arena_.size(), line.size(), 0, 1});
    arena_.insert(arena_.end(), line.begin(), line.end());
    if (++short_used_ * 2 > short_.size()) GrowShort();
    return true;
  }

  void GrowShort() {
    std::vector<ShortSlot> bigger(short_.size() * 2, ShortSlot{});
    const size_t mask = bigger.size() - 1;
    for (const ShortSlot& s : short_) {
      if (s.length_plus_one == 0) continue;
      size_t slot = ShortHash(s.w0, s.w1, s.length_plus_one - 1) & mask;
      while (bigger[slot].length_plus_one != 0) slot = (slot + 1) & mask;
      bigger[slot] = s;
    }
    short_.swap(bigger);
  }

  // For the long keys only: short ones are compared in their own table.
  bool SameKey(const Entry& e, std::string_view line) const {
    return e.length == line.size() && SameLongBytes(Key(e).data(), line.data(), line.size());
  }

  void Grow() {
    std::vector<uint32_t> bigger(table_.size() * 2, 0);
    size_t mask = bigger.size() - 1;
    for (size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].length <= kShortKey) continue;  // in the short keys' table
      size_t slot = entries_[i].hash & mask;
      while (bigger[slot]) slot = (slot + 1) & mask;
      bigger[slot] = static_cast<uint32_t>(i + 1);
    }
    table_.swap(bigger);
  }

  std::vector<Entry> entries_;
  std::vector<char> arena_;
  // Keys of more than kHugeKey bytes, each in a string of its own; their
  // entries' offsets index this list.
  static constexpr size_t kHugeKey = 1u << 20;
  std::vector<std::string> huge_;
  size_t huge_bytes_ = 0;
  std::vector<ShortSlot> short_;  // the short keys' table
  size_t short_used_ = 0;
  size_t long_used_ = 0;  // entries in table_
  std::vector<uint32_t> table_;  // entry index + 1; 0 is a free slot
  const uint64_t seed_ = HashSeed();
  size_t last_ = static_cast<size_t>(-1);
  size_t longest_ = 0;  // of the long keys
};

constexpr const char* kScratchName = "scratch file";

// An unnamed file in the working directory that disappears when closed.
class ScratchFile {
 public:
  ScratchFile() {
    fd_ = ::open(".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ < 0) {
      char name[] = ".veskarune-sort-XXXXXX";
      fd_ = ::mkostemp(name, O_CLOEXEC);
      if (fd_ >= 0) ::unlink(name);
    }
    if (fd_ < 0) throw FileErrorFromErrno(errno, kScratchName);
  }
  ~ScratchFile() { ::close(fd_); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  void Append(const void* data, size_t n) {
    const char* p = static_cast<const char*>(data);
    if (buf_.size() + n > kBlock) Flush();
    if (n > kBlock) {
      WriteAll(p, n);
      return;
    }
    buf_.insert(buf_.end(), p, p + n);
  }

  void Flush() {
    WriteAll(buf_.data(), buf_.size());
    buf_.clear();
  }

  void Rewind() {
    Flush();
    std::vector<char>().swap(buf_);
    if (::lseek(fd_, 0, SEEK_SET) < 0) throw FileErrorFromErrno(errno, kScratchName);
    in_pos_ = in_end_ = 0;
  }

  // Reads exactly n bytes; false at a clean end of data.
  bool Read(void* data, size_t n) {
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

 private:
  static constexpr size_t kBlock = 1 << 20;
  static constexpr size_t kReadBlock = 64 << 10;  // many runs may be read at once

  void WriteAll(const char* p, size_t n) {
    if (int err = WriteFully(fd_, p, n)) throw FileErrorFromErrno(err, kScratchName);
  }

  int fd_ = -1;
  std::vector<char> buf_;
  std::vector<char> in_;
  size_t in_pos_ = 0, in_end_ = 0;
};

// A sorted run of distinct lines with their counts.
class SortedRun {
 public:
  explicit SortedRun(LineCounter& counter) {
    for (const LineCounter::Entry* e : counter.Sorted()) {
      uint64_t header[2] = {e->length, e->count};
      file_.Append(header, sizeof header);
      file_.Append(counter.Key(*e).data(), e->length);
    }
    file_.Rewind();
  }

  bool Next() {
    uint64_t header[2];
    if (!file_.Read(header, sizeof header)) return false;
    key_.resize(header[0]);
    count_ = header[1];
    if (!file_.Read(key_.data(), key_.size())) throw FileError(kDiskFull);  // a run cut short
    return true;
  }

  const std::string& key() const { return key_; }
  uint64_t count() const { return count_; }

 private:
  ScratchFile file_;
  std::string key_;
  uint64_t count_ = 0;
};

void MergeRuns(std::vector<std::unique_ptr<SortedRun>>& runs, TextFile& out) {
  auto later = [](const SortedRun* a, const SortedRun* b) { return CompareLines(a->key(), b->key()) > 0; };
  std::vector<SortedRun*> heap;
  for (auto& run : runs) {
    if (run->Next()) heap.push_back(run.get());
  }
  std::make_heap(heap.begin(), heap.end(), later);
  std::string key;
  while (!heap.empty()) {
    std::pop_heap(heap.begin(), heap.end(), later);
    SortedRun* first = heap.back();
    heap.pop_back();
    key = first->key();
    uint64_t count = first->count();
    if (first->Next()) {
      heap.push_back(first);
      std::push_heap(heap.begin(), heap.end(), later);
    }
    // Within one run every line is distinct; equal lines come from others.
    while (!heap.empty() && heap.front()->key() == key) {
      std::pop_heap(heap.begin(), heap.end(), later);
      SortedRun* same = heap.back();
      heap.pop_back();
      count += same->count();
      if (same->Next()) {
        heap.push_back(same);
        std::push_heap(heap.begin(), heap.end(), later);
      }
    }
    out.WriteLineCopies(key, count);
  }
}

// Counts every line of `in`; `spill` empties the counter when what it
// holds grows past `budget`.
#if defined(__SSE2__)
template <typename LineEnds = byte_search_detail::Sse2LineEnds, typename Spill>
#else
template <typename LineEnds = void, typename Spill>
#endif
void CountLines(TextFile& in, LineCounter& counter, size_t budget, Spill& spill) {
  for (std::string_view lines; in.NextLines(lines);) {
    ForEachLine<LineEnds>(lines, [&](std::string_view line) __attribute__((always_inline)) {
      // Only a new line makes the table bigger.
      if (counter.Add(line) && counter.bytes_beside_longest() > budget) spill();
    });
  }
}

#if defined(__x86_64__)
// The same compiled for AVX2 (io/cpu_features.h), with everything it calls
// inlined but the counter's calls for new and long lines: the AVX2 line
// ends can only be inlined into a caller compiled for them.
template <typename Spill>
__attribute__((target("avx2,bmi,bmi2,lzcnt"), flatten)) void CountLinesAvx2(TextFile& in, LineCounter& counter,
                                                                          size_t budget, Spill& spill) {
  CountLines<byte_search_detail::Avx2LineEnds>(in, counter, budget, spill);
}
#endif

std::string SortProblem(const std::string& what, const FileFailure& failure) {
  return "Line sort: " + what + ": " + failure.what();
}

}  // namespace

int CompareLines(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = Fold(static_cast<unsigned char>(a[i]));
    unsigned char y = Fold(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  int raw = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
  return raw < 0 ? -1 : raw > 0 ? 1 : 0;
}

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
#if defined(__x86_64__)
    if (HasAvx2AndBitOps()) {
      CountLinesAvx2(in, counter, options.run_bytes, spill);
    } else {
      CountLines<>(in, counter, options.run_bytes, spill);
    }
#else
    CountLines<>(in, counter, options.run_bytes, spill);
#endif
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
