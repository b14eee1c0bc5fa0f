#include "sort/line_counter.h"

#include <algorithm>
#include <random>

#include "sort/line_order.h"

namespace vk {

namespace {

using line_counter_detail::Load;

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

}  // namespace

LineCounter::LineCounter() : seed_(HashSeed()) { short_.assign(kFirstShortSlots, ShortSlot{}); }

bool LineCounter::AddLong(std::string_view line) {
  // Name lists come in runs of one name: check the last line first.
  if (last_ < entries_.size() && SameKey(entries_[last_], line)) {
    ++entries_[last_].count;
    return false;
  }
  if (table_.empty()) table_.assign(1024, 0);
  uint64_t hash = HashLongBytes(seed_, line.data(), line.size());
  size_t mask = table_.size() - 1;
  size_t slot = static_cast<size_t>(hash) & mask;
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

void LineCounter::SyncCounts() {
  for (const ShortSlot& s : short_) {
    if (s.length_plus_one != 0) entries_[s.entry].count = s.count;
  }
}

std::vector<const LineCounter::Entry*> LineCounter::Sorted() {
  SyncCounts();
  std::vector<const Entry*> order;
  order.reserve(entries_.size());
  for (const Entry& e : entries_) order.push_back(&e);
  std::sort(order.begin(), order.end(),
            [this](const Entry* a, const Entry* b) { return CompareLines(Key(*a), Key(*b)) < 0; });
  return order;
}

void LineCounter::EndPart() {
  SyncCounts();
  std::vector<uint64_t>& ends = part_ends_.emplace_back(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i) ends[i] = entries_[i].count;
}

std::vector<uint64_t> LineCounter::PartCounts(const Entry& e) const {
  const size_t index = static_cast<size_t>(&e - entries_.data());
  std::vector<uint64_t> counts(parts());
  uint64_t before = 0;
  for (size_t p = 0; p < part_ends_.size(); ++p) {
    const uint64_t end = index < part_ends_[p].size() ? part_ends_[p][index] : 0;
    counts[p] = end - before;
    before = end;
  }
  counts.back() = e.count - before;
  return counts;
}

void LineCounter::Clear() {
  entries_.clear();
  part_ends_.clear();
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

bool LineCounter::AddNewShort(ShortSlot& s, std::string_view line, uint64_t w0, uint64_t w1) {
  s = ShortSlot{w0, w1, 1, static_cast<uint32_t>(line.size()) + 1, static_cast<uint32_t>(entries_.size())};
  entries_.push_back(Entry{arena_.size(), line.size(), 0, 1});
  arena_.insert(arena_.end(), line.begin(), line.end());
  if (++short_used_ * 2 > short_.size()) GrowShort();
  return true;
}

void LineCounter::GrowShort() {
  std::vector<ShortSlot> bigger(short_.size() * 2, ShortSlot{});
  const size_t mask = bigger.size() - 1;
  for (const ShortSlot& s : short_) {
    if (s.length_plus_one == 0) continue;
    size_t slot = static_cast<size_t>(ShortHash(s.w0, s.w1, s.length_plus_one - 1)) & mask;
    while (bigger[slot].length_plus_one != 0) slot = (slot + 1) & mask;
    bigger[slot] = s;
  }
  short_.swap(bigger);
}

bool LineCounter::SameKey(const Entry& e, std::string_view line) const {
  return e.length == line.size() && SameLongBytes(Key(e).data(), line.data(), line.size());
}

void LineCounter::Grow() {
  std::vector<uint32_t> bigger(table_.size() * 2, 0);
  size_t mask = bigger.size() - 1;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].length <= kShortKey) continue;  // in the short keys' table
    size_t slot = static_cast<size_t>(entries_[i].hash) & mask;
    while (bigger[slot]) slot = (slot + 1) & mask;
    bigger[slot] = static_cast<uint32_t>(i + 1);
  }
  table_.swap(bigger);
}

}  // namespace vk
