#include "sort/line_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <random>
#if !defined(_WIN32)
#include <sys/resource.h>
#endif

#include "level_util.h"
#include "sort/line_order.h"
#include "test_util.h"

namespace vk {
namespace {

using test::CrLf;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

TEST(SortLines, OrderTheMergesRelyOn) {
  test::AtEachLevel([] {
    TempDir dir;
    // Within one echo the outgoing row (more spaces after column 43) sorts
    // directly before the incoming row; case variants stand together.
    const std::string out_row = "GENERAL................................. :                             3   60.000%";
    const std::string in_row = "General................................. :       5   62.500%";
    WriteFile("src.txt", CrLf({"b", in_row, "", "B", out_row, "a", "", "b"}));
    EXPECT_EQ(SortLines("src.txt", "dst.txt").reason(), "");
    EXPECT_EQ(ReadFile("dst.txt"), CrLf({"", "", "a", "B", "b", "b", out_row, in_row}));
  });
}

TEST(SortLines, EmptyLinesOnlyAndFirst) {
  test::AtEachLevel([] {
    TempDir dir;
    WriteFile("src.txt", CrLf({"", "", ""}));
    EXPECT_EQ(SortLines("src.txt", "dst.txt").reason(), "");
    EXPECT_EQ(ReadFile("dst.txt"), CrLf({"", "", ""}));
    WriteFile("src.txt", CrLf({"", "b", "", "a"}));
    EXPECT_EQ(SortLines("src.txt", "dst.txt", SortOptions{1}).reason(), "");  // a run for every line
    EXPECT_EQ(ReadFile("dst.txt"), CrLf({"", "", "a", "b"}));
    WriteFile("src.txt", "");
    EXPECT_EQ(SortLines("src.txt", "dst.txt").reason(), "");
    EXPECT_EQ(ReadFile("dst.txt"), "");
  });
}

TEST(SortLines, RunsSpilledAndMergedGiveTheSameResult) {
  test::AtEachLevel([] {
    TempDir dir;
    std::mt19937 random(7);
    std::vector<std::string> lines;
    for (int i = 0; i < 2000; ++i) {
      std::string line;
      const int length = static_cast<int>(random() % 40);  // short keys and long ones
      for (int k = 0; k < length; ++k) line += "aAbB _9z\x80"[random() % 9];
      lines.push_back(line);
    }
    WriteFile("src.txt", CrLf(lines));
    std::sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
      return CompareLines(a, b) < 0;
    });
    const std::string sorted = CrLf(lines);
    // Budgets of several sizes, so that the last run is sometimes spilled and
    // sometimes still in memory when the input ends; merges of the usual
    // width, and of so few runs at once that runs merged from merged runs
    // are merged again, several levels deep.
    for (size_t at_once : {size_t{64}, size_t{3}}) {
      for (size_t budget : {size_t{256}, size_t{300}, size_t{1000}, size_t{4000}, size_t{16} << 20}) {
        EXPECT_EQ(SortLines("src.txt", "dst.txt", SortOptions{budget, at_once}).reason(), "");
        EXPECT_EQ(ReadFile("dst.txt"), sorted) << budget << " bytes, " << at_once << " runs at once";
      }
    }
    // A budget that spills the first two lines and keeps the last in memory.
    WriteFile("src.txt", CrLf({"b", "a", "c"}));
    EXPECT_EQ(SortLines("src.txt", "dst.txt", SortOptions{50}).reason(), "");
    EXPECT_EQ(ReadFile("dst.txt"), CrLf({"a", "b", "c"}));
  });
}

// Counted by part as well: each part's distinct lines with their counts,
// in line order, whether the lines were sorted in memory or merged from
// runs; empty parts, parts before the first line and after the last, and
// parts that begin where the source's reading blocks meet. The target holds
// the lines of the parts from the first written one on, and those alone,
// however many parts before it are counted only.
TEST(SortLines, CountsByPart) {
  // Parts that begin at given lines of a source, with each part's counts
  // straight from the definition: worked out once, checked at each level.
  struct Case {
    std::string name;
    std::vector<uint64_t> starts;
    std::vector<std::vector<std::pair<std::string, uint64_t>>> want;
  };
  auto cases_of = [](const std::vector<std::string>& lines,
                     const std::vector<std::vector<uint64_t>>& first_lines_of_cases) {
    std::vector<uint64_t> offset = {0};  // where each line begins in the source
    for (const std::string& line : lines) offset.push_back(offset.back() + line.size() + 2);
    std::vector<Case> cases;
    for (const std::vector<uint64_t>& first_lines : first_lines_of_cases) {
      std::vector<std::map<std::string, uint64_t, bool (*)(const std::string&, const std::string&)>> want;
      for (size_t p = 0; p <= first_lines.size(); ++p) {
        want.emplace_back([](const std::string& a, const std::string& b) { return CompareLines(a, b) < 0; });
      }
      for (size_t i = 0, part = 0; i < lines.size(); ++i) {
        while (part < first_lines.size() && i >= first_lines[part]) ++part;
        ++want[part][lines[i]];
      }
      Case c{testing::PrintToString(first_lines), {}, {}};
      for (uint64_t line : first_lines) c.starts.push_back(offset[static_cast<size_t>(line)]);
      for (const auto& counts : want) c.want.emplace_back(counts.begin(), counts.end());
      cases.push_back(std::move(c));
    }
    return cases;
  };
  auto check = [](const std::string& source, const std::vector<Case>& cases, std::initializer_list<size_t> budgets) {
    TempDir dir;
    WriteFile("src.txt", source);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      LineParts parts;
      parts.starts = c.starts;
      for (size_t budget : budgets) {
        for (parts.first_written = 0; parts.first_written < c.want.size(); ++parts.first_written) {
          SCOPED_TRACE(testing::Message() << "budget " << budget << ", written from part " << parts.first_written);
          EXPECT_EQ(SortLines("src.txt", "dst.txt", SortOptions{budget}, &parts).reason(), "");
          EXPECT_EQ(parts.counts.size(), c.want.size());
          for (size_t p = 0; p < c.want.size() && p < parts.counts.size(); ++p) {
            EXPECT_EQ(parts.counts[p], c.want[p]) << "part " << p;
          }
          std::map<std::string, uint64_t, bool (*)(const std::string&, const std::string&)> written(
              [](const std::string& a, const std::string& b) { return CompareLines(a, b) < 0; });
          for (size_t p = parts.first_written; p < c.want.size(); ++p) {
            for (const auto& [line, count] : c.want[p]) written[line] += count;
          }
          std::string target;
          for (const auto& [line, count] : written) {
            for (uint64_t k = 0; k < count; ++k) target += line + "\r\n";
          }
          EXPECT_TRUE(ReadFile("dst.txt") == target);
        }
      }
    }
  };
  std::mt19937 random(17);
  std::vector<std::string> lines;
  for (int i = 0; i < 3000; ++i) {
    std::string line;
    for (int k = static_cast<int>(random() % 30); k > 0; --k) line += "aAbB _9\x80"[random() % 8];
    lines.push_back(line);
  }
  // Lines of 37 bytes with their ends: the first reading block ends inside
  // line 56679 (2 MiB is 56679 lines and 29 bytes).
  std::vector<std::string> long_source;
  for (int i = 0; i < 60000; ++i) {
    const std::string number = std::to_string(i % 300);
    long_source.push_back("NAME_" + number + std::string(30 - number.size(), 'x'));
  }
  const std::string short_text = CrLf(lines), long_text = CrLf(long_source);
  const std::vector<Case> short_cases =
      cases_of(lines, {{}, {0}, {0, 0, 5}, {1500}, {10, 10, 700, 2999}, {100, 3000, 3000}});
  const std::vector<Case> long_cases = cases_of(long_source, {{56678}, {56679}, {56680}, {56679, 56680, 56681}});
  test::AtEachLevel([&] {
    check(short_text, short_cases, {300, size_t{16} << 20});
    check(long_text, long_cases, {size_t{16} << 20});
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
    const std::string sorted = CrLf(lines);
    for (size_t budget : {size_t{1}, size_t{100}, size_t{2} << 20, size_t{16} << 20}) {
      EXPECT_EQ(SortLines("src.txt", "dst.txt", SortOptions{budget}).reason(), "");
      EXPECT_TRUE(ReadFile("dst.txt") == sorted) << budget;
    }
  });
}

// Keys of a megabyte and more are held apart from the others: names just
// below, at and just above that length, each twice, in with short ones.
TEST(SortLines, NamesAroundAMegabyte) {
  std::vector<std::string> lines, want;
  for (size_t length : {(size_t{1} << 20) - 1, size_t{1} << 20, (size_t{1} << 20) + 1}) {
    for (char c : {'b', 'a'}) {
      const std::string name(length, c);
      lines.insert(lines.end(), {name, name});
    }
  }
  lines.insert(lines.end(), {"a", "c"});
  // In order: each letter's names by length, a prefix first.
  for (char c : {'a', 'b', 'c'}) {
    for (size_t length : {size_t{1}, (size_t{1} << 20) - 1, size_t{1} << 20, (size_t{1} << 20) + 1}) {
      if (c == 'c' && length > 1) continue;
      if (c == 'b' && length == 1) continue;
      const size_t copies = length == 1 ? 1 : 2;
      for (size_t k = 0; k < copies; ++k) want.push_back(std::string(length, c));
    }
  }
  std::shuffle(lines.begin(), lines.end(), std::mt19937(3));
  test::AtEachLevel([&] {
    TempDir dir;
    WriteFile("src.txt", CrLf(lines));
    EXPECT_EQ(SortLines("src.txt", "dst.txt").reason(), "");
    EXPECT_TRUE(ReadFile("dst.txt") == CrLf(want));
  });
}

// Long names one after another that differ in a single byte anywhere are
// two names: the comparison of long keys misses no byte.
TEST(SortLines, AdjacentLongNamesThatDifferInOneByte) {
  test::AtEachLevel([] {
    TempDir dir;
    for (size_t length : {17, 24, 25, 33, 40}) {
      for (size_t at = 0; at < length; ++at) {
        std::string first(length, 'N'), second(length, 'N');
        first[at] = '1';
        second[at] = '2';
        WriteFile("src.txt", CrLf({first, second, first, second, second}));
        EXPECT_EQ(SortLines("src.txt", "dst.txt").reason(), "");
        EXPECT_EQ(ReadFile("dst.txt"), CrLf({first, first, second, second, second}))
            << "length " << length << ", differing at " << at;
      }
    }
  });
}

TEST(SortLines, MissingSourceGivesOneLineAndAnEmptyTarget) {
  TempDir dir;
  WriteFile("dst.txt", "old\r\n");
  EXPECT_EQ(SortLines("missing.txt", "dst.txt").reason(), "Line sort: cannot read missing.txt: File not found");
  EXPECT_EQ(ReadFile("dst.txt"), "");
  EXPECT_EQ(SortLines("dst.txt", "nofolder/x.txt").reason(),
            "Line sort: cannot create nofolder/x.txt: Invalid filename");
}

// A target that fills up (here a file-size limit) is told as a failure to
// write it, whether the lines were few and sorted in memory or many and
// merged from runs.
TEST(SortLines, ATargetWriteThatFailsIsToldAsOne) {
#if defined(_WIN32)
  GTEST_SKIP() << "not run on Windows: the full disk is made with a POSIX file size limit (RLIMIT_FSIZE)";
#else
  TempDir dir;
  std::vector<std::string> lines;
  // Seven names in runs of their own: with the smallest budget, seven
  // sorted runs to merge.
  for (int i = 0; i < 1400; ++i) lines.push_back("NAME_" + std::to_string(i / 200));
  WriteFile("src.txt", CrLf(lines));
  void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit old_limit;
  ::getrlimit(RLIMIT_FSIZE, &old_limit);
  struct rlimit limit = old_limit;
  limit.rlim_cur = 1000;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  const auto few = SortLines("src.txt", "dst.txt");
  const auto merged = SortLines("src.txt", "dst.txt", SortOptions{1});
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(few.reason(), "Line sort: cannot write dst.txt: Disk Full");
  EXPECT_EQ(merged.reason(), "Line sort: cannot write dst.txt: Disk Full");
#endif
}

}  // namespace
}  // namespace vk
