// Distinct lines with how often each occurred: the sort counts equal lines
// rather than comparing them. A key of up to 16 bytes is held whole in two
// words beside its length, in a table of its own, so the short names that
// most lines hold are counted without a call and without touching the
// arena; longer keys go to a hash table over the arena, and keys of more
// than a megabyte each to a string of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace vk {

namespace line_counter_detail {

// A word of the bytes at p, which need not be aligned.
template <typename Word>
inline Word Load(const char* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

}  // namespace line_counter_detail

class LineCounter {
 public:
  struct Entry {
    size_t offset, length;
    uint64_t hash;
    uint64_t count;
  };

  LineCounter();

  // Counts one more of `line`; true when it is new. Called for every line
  // of a list: a short line seen before is counted inline, and the rest
  // goes to calls of its own.
  __attribute__((always_inline)) bool Add(std::string_view line) {
    if (line.size() > kShortKey) return AddLong(line);
    uint64_t w0, w1;
    ShortWords(line, w0, w1);
    const uint32_t length_plus_one = static_cast<uint32_t>(line.size()) + 1;
    const size_t mask = short_.size() - 1;
    for (size_t slot = static_cast<size_t>(ShortHash(w0, w1, line.size())) & mask;; slot = (slot + 1) & mask) {
      ShortSlot& s = short_[slot];
      if (s.length_plus_one == length_plus_one && s.w0 == w0 && s.w1 == w1) {
        ++s.count;
        return false;
      }
      if (s.length_plus_one == 0) return AddNewShort(s, line, w0, w1);
    }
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

  // The entries in line order (sort/line_order.h), with their counts.
  std::vector<const Entry*> Sorted();

  // Counts by part of the input: ends the part the lines so far belong to;
  // the lines after it belong to the next part. Parts are numbered from 0
  // since the last Clear().
  void EndPart();
  // How many parts the lines since the last Clear() fell into: the parts
  // ended, and the one open now.
  size_t parts() const { return part_ends_.size() + 1; }
  // `e`'s count in each of those parts (after Sorted()).
  std::vector<uint64_t> PartCounts(const Entry& e) const;

  // Forgets every line and every part; memory held for a very long line is
  // given back.
  void Clear();

 private:
  static constexpr size_t kShortKey = 16;
  static constexpr size_t kFirstShortSlots = 1024;
  // Keys of more than kHugeKey bytes, each in a string of its own; their
  // entries' offsets index huge_.
  static constexpr size_t kHugeKey = 1u << 20;

  struct ShortSlot {
    uint64_t w0, w1;
    uint64_t count;  // the entry's count is brought up to date by SyncCounts()
    uint32_t length_plus_one;  // 0: a free slot
    uint32_t entry;
  };

  // The words of a short key: with its length they tell it from every other.
  static void ShortWords(std::string_view line, uint64_t& w0, uint64_t& w1) {
    using line_counter_detail::Load;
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

  // Brings each entry's count up to date from the short keys' table.
  void SyncCounts();
  __attribute__((noinline)) bool AddLong(std::string_view line);
  __attribute__((noinline)) bool AddNewShort(ShortSlot& s, std::string_view line, uint64_t w0, uint64_t w1);
  void GrowShort();
  void Grow();
  // For the long keys only: short ones are compared in their own table.
  bool SameKey(const Entry& e, std::string_view line) const;

  std::vector<Entry> entries_;
  std::vector<char> arena_;
  std::vector<std::string> huge_;
  size_t huge_bytes_ = 0;
  std::vector<ShortSlot> short_;  // the short keys' table
  size_t short_used_ = 0;
  size_t long_used_ = 0;  // entries in table_
  std::vector<uint32_t> table_;  // entry index + 1; 0 is a free slot
  const uint64_t seed_;
  size_t last_ = static_cast<size_t>(-1);
  size_t longest_ = 0;  // of the long keys
  // For each part ended, every entry's count at its end (entries made
  // after it are not there: they had none).
  std::vector<std::vector<uint64_t>> part_ends_;
};

}  // namespace vk
