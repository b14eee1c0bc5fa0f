/*
 * Settles the order by folded bytes, then length, then raw bytes.
 */
#include "sort/line_order.h"

#include <algorithm>
#include <cstring>

namespace vk {

namespace {

inline unsigned char Fold(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

}  // namespace

int CompareLines(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = Fold(static_cast<unsigned char>(a[i]));
    unsigned char y = Fold(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // Length goes before raw bytes: "a" precedes "AB" although 'a' is above 'A'.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  // Empty views may hold null, which memcmp must not get.
  int raw = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
  return raw < 0 ? -1 : raw > 0 ? 1 : 0;
}

}  // namespace vk
