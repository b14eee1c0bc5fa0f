#include "sort/line_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "level_util.h"
#include "sort/line_sort.h"
#include "test_util.h"

namespace vk {
namespace {

// Lines in the order the sort must give them, written down by hand: bytes
// compared unsigned with only a-z folded to A-Z, a prefix first, equal
// folded lines by their raw bytes. The punctuation around the letters
// (`[`, `_`, backquote, `{`) and bytes from 0x80 up stand where their byte
// values put them, on either side of the folded letters.
const std::vector<std::string> kExpectedOrder = {
    "",      " X",     "09",     "A",      "a",     "a b",   "ab",   "AREAFIX_1_HELPERS", "AREAFIX_2_HELPERS",
    "FIZZ",  "Fizz",   "fizz",   "Z",      "z",     "ZEBRA", "Zebra", "zebra",            "[",
    "\\",    "_LOCAL", "`",      "{",      "~",     "\x7f",  "\x80",  "\xc9",             "\xff",
};

TEST(LineOrder, AgainstAnOrderWrittenByHand) {
  for (size_t i = 0; i < kExpectedOrder.size(); ++i) {
    for (size_t j = 0; j < kExpectedOrder.size(); ++j) {
      const int want = i < j ? -1 : i > j ? 1 : 0;
      EXPECT_EQ(CompareLines(kExpectedOrder[i], kExpectedOrder[j]), want)
          << testing::PrintToString(kExpectedOrder[i]) << " against " << testing::PrintToString(kExpectedOrder[j]);
    }
  }
}

TEST(LineOrder, TheSortGivesItAtEachLevel) {
  std::vector<std::string> lines;
  std::string want;
  for (size_t i = 0; i < kExpectedOrder.size(); ++i) {
    for (size_t copy = 0; copy <= i % 3; ++copy) {
      lines.push_back(kExpectedOrder[i]);
      want += kExpectedOrder[i] + "\r\n";
    }
  }
  std::shuffle(lines.begin(), lines.end(), std::mt19937(5));
  test::AtEachLevel([&] {
    test::TempDir dir;
    test::WriteFile("src.txt", test::CrLf(lines));
    for (size_t budget : {size_t{1}, size_t{16} << 20}) {  // runs spilled and merged, and in memory
      EXPECT_EQ(SortLines("src.txt", "dst.txt", SortOptions{budget}).reason(), "");
      EXPECT_EQ(test::ReadFile("dst.txt"), want) << "budget " << budget;
    }
  });
}

}  // namespace
}  // namespace vk
