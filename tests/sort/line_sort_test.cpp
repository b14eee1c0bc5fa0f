#include "sort/line_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "level_util.h"
#include "sort/line_order.h"
#include "test_util.h"

namespace vk {
namespace {

using test::CrLf;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

TEST(CompareLines, FoldsLettersPrefixFirstRawBytesBreakTies) {
  EXPECT_LT(CompareLines("", "A"), 0);
  EXPECT_LT(CompareLines("abc", "ABD"), 0);
  EXPECT_LT(CompareLines("GEN", "general"), 0);  // a prefix first
  EXPECT_LT(CompareLines("GENERAL", "General"), 0);  // equal when folded: raw bytes
  EXPECT_LT(CompareLines("General", "general"), 0);
  EXPECT_EQ(CompareLines("same", "same"), 0);
  EXPECT_LT(CompareLines("A ", "A0"), 0);  // a space before digits and letters
  EXPECT_LT(CompareLines("Z", "_"), 0);     // '_' stands after the capitals...
  EXPECT_GT(CompareLines("_", "a"), 0);     // ...and so after the folded small letters too
}

TEST(SortLines, OrderTheMergesRelyOn) {
  test::AtEachLevel([] {
    TempDir dir;
    // Within one echo the outgoing row (more spaces after column 43) sorts
    // directly before the incoming row; case variants stand together.
    const std::string out_row = "GENERAL................................. :                             3   60.000%";
    const std::string in_row = "General................................. :       5   62.500%";
    WriteFile("src.txt", CrLf({"b", in_row, "", "B", out_row, "a", "", "b"}));
    EXPECT_EQ(SortLines("src.txt", "dst.txt"), std::nullopt);
    EXPECT_EQ(ReadFile("dst.txt"), CrLf({"", "", "a", "B", "b", "b", out_row, in_row}));
  });
}

TEST(SortLines, EmptyLinesOnlyAndFirst) {
  test::AtEachLevel([] {
    TempDir dir;
    WriteFile("src.txt", CrLf({"", "", ""}));
    EXPECT_EQ(SortLines("src.txt", "dst.txt"), std::nullopt);
    EXPECT_EQ(ReadFile("dst.txt"), CrLf({"", "", ""}));
    WriteFile("src.txt", CrLf({"", "b", "", "a"}));
    EXPECT_EQ(SortLines("src.txt", "dst.txt", SortOptions{1}), std::nullopt);  // a run for every line
    EXPECT_EQ(ReadFile("dst.txt"), CrLf({"", "", "a", "b"}));
    WriteFile("src.txt", "");
    EXPECT_EQ(SortLines("src.txt", "dst.txt"), std::nullopt);
    EXPECT_EQ(ReadFile("dst.txt"), "");
  });
}

TEST(SortLines, RunsSpilledAndMergedGiveTheSameResult) {
  test::AtEachLevel([] {
    TempDir dir;
    std::mt19937 random(7);
    std::vector<std::string> lines;
    for (int i = 0; i < 20000; ++i) {
      std::string line;
      int length = random() % 40;  // short keys and long ones
      for (int k = 0; k < length; ++k) line += "aAbB _9z\x80"[random() % 9];
      lines.push_back(line);
    }
    WriteFile("src.txt", CrLf(lines));
    std::sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
      return CompareLines(a, b) < 0;
    });
    // Budgets of several sizes, so that the last run is sometimes spilled and
    // sometimes still in memory when the input ends.
    for (size_t budget : {size_t{256}, size_t{300}, size_t{1000}, size_t{4000}, size_t{16} << 20}) {
      EXPECT_EQ(SortLines("src.txt", "dst.txt", SortOptions{budget}), std::nullopt);
      EXPECT_EQ(ReadFile("dst.txt"), CrLf(lines)) << budget;
    }
    // A budget that spills the first two lines and keeps the last in memory.
    WriteFile("src.txt", CrLf({"b", "a", "c"}));
    EXPECT_EQ(SortLines("src.txt", "dst.txt", SortOptions{50}), std::nullopt);
    EXPECT_EQ(ReadFile("dst.txt"), CrLf({"a", "b", "c"}));
  });
}

// Lines of more than a megabyte are held apart from the others, and one
// longer than the budget does not count against it: with every budget the
// result is the same.
TEST(SortLines, LinesLongerThanTheBudget) {
  test::AtEachLevel([] {
    TempDir dir;
    const std::string huge_b = std::string(3 << 19, 'b'), huge_a = std::string(3 << 19, 'a') + "z";
    std::vector<std::string> lines = {huge_b, "c", huge_a, "a", huge_b, "", "b", huge_a + "x"};
    WriteFile("src.txt", CrLf(lines));
    std::sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
      return CompareLines(a, b) < 0;
    });
    for (size_t budget : {size_t{1}, size_t{100}, size_t{2} << 20, size_t{16} << 20}) {
      EXPECT_EQ(SortLines("src.txt", "dst.txt", SortOptions{budget}), std::nullopt);
      EXPECT_TRUE(ReadFile("dst.txt") == CrLf(lines)) << budget;
    }
  });
}

TEST(SortLines, MissingSourceGivesOneLineAndAnEmptyTarget) {
  TempDir dir;
  WriteFile("dst.txt", "old\r\n");
  EXPECT_EQ(SortLines("missing.txt", "dst.txt"), "Line sort: cannot read missing.txt: File not found");
  EXPECT_EQ(ReadFile("dst.txt"), "");
  EXPECT_EQ(SortLines("dst.txt", "nofolder/x.txt"), "Line sort: cannot create nofolder/x.txt: Invalid filename");
}

}  // namespace
}  // namespace vk
