#include "logscan/line_fold.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "logscan/days.h"
#include "logscan/line_scan.h"
#include "logscan/logscan.h"
#include "names_seen.h"
#include "test_util.h"

namespace vk {
namespace {

using test::NamesSeen;

// What a scan of a text passed on, the unknown files' names included.
NamesSeen ScanOf(std::string_view line) {
  NamesSeen seen(true);
  ScanLines(line, seen.counts, seen);
  return seen;
}

std::string Fold(std::string_view line, std::mt19937& random) {
  LineFold fold;
  fold.Begin();
  for (size_t at = 0; at < line.size();) {
    const size_t piece = std::min<size_t>(line.size() - at, 1 + random() % 300);
    fold.Add(line.substr(at, piece));
    at += piece;
  }
  return std::string(fold.Finish());
}

// Lines made of what the scan looks for, names, spaces and filler, in any
// order and cut anywhere: each folded in pieces of any size, the scan finds
// in the fold what it finds in the line, and a session start is one alike.
TEST(LineFold, TheScanFindsInTheFoldWhatItFindsInTheLine) {
  const std::vector<std::string> words = {
      " Import #",  " to ",           "Export ",   "Duplicate message found in ", "Unknown inbound file ",
      " MUTIL ",    "ECHO",           "GENERAL",   " ",                           "  ",
      "to",         "Expo",           "Dup",       std::string(200, 'x'),         std::string(150, '\0'),
      "#12",        "Mar 01 2017",    "Feb 31 2017", "------------------ MUTIL v1.12 A48 Wed, ", "+ 2017.03.01 10:00:02"};
  std::mt19937 random(7);
  for (int round = 0; round < 3000; ++round) {
    std::string line;
    const int count = 1 + static_cast<int>(random() % 40);
    for (int w = 0; w < count; ++w) line += words[random() % words.size()];
    SCOPED_TRACE(testing::Message() << "round " << round);
    const std::string fold = Fold(line, random);
    EXPECT_LE(fold.size(), line.size() + 8);
    const NamesSeen in_line = ScanOf(line), in_fold = ScanOf(fold);
    EXPECT_EQ(in_fold.counts.incoming, in_line.counts.incoming);
    EXPECT_EQ(in_fold.counts.outgoing, in_line.counts.outgoing);
    EXPECT_EQ(in_fold.counts.duplicates, in_line.counts.duplicates);
    EXPECT_EQ(in_fold.counts.unknown_files, in_line.counts.unknown_files);
    for (int list = 0; list < 4; ++list) EXPECT_EQ(in_fold.lists[list], in_line.lists[list]);
    EXPECT_EQ(SessionDateText(fold), SessionDateText(line));
    EXPECT_EQ(SessionDayOf(fold).has_value(), SessionDayOf(line).has_value());
    EXPECT_EQ(IsSessionStart(fold, "Mar 01 2017"), IsSessionStart(line, "Mar 01 2017"));
  }
}

// A long line holds little: the head, the markers and their names.
TEST(LineFold, KeepsTheHeadAndEachMarkerWithItsName) {
  std::mt19937 random(1);
  const std::string head = "------------------ MUTIL v1.12 A48 Wed, Mar 01 2017 ";
  const std::string line = head + std::string(100000, '\0') + " Import #1" + std::string(5000, 'y') +
                           " to LONG_ECHO and more" + std::string(100000, 'z') + " Export " + std::string(70000, 'N');
  const std::string fold = Fold(line, random);
  // " MUTIL " is in the head; the export's name runs to the line's end.
  EXPECT_EQ(fold, head + std::string(kFoldHead - head.size(), '\0') + kFoldGap + " Import #" + kFoldGap +
                      " to LONG_ECHO " + kFoldGap + "Export " + std::string(70000, 'N'));
}

// Read through a text file, a line past the bound comes folded, and the
// lines around it whole.
TEST(LineFold, ALogsLongLinesComeFolded) {
  test::TempDir dir;
  const std::string long_line =
      "+ 2017.03.01 10:00:02 Import #12 to BIG " + std::string(3 * kLongestLineHeld, '.') + " Export OUT";
  test::WriteFile("log", test::CrLf({"before", long_line, "after"}));
  TextFile log("log");
  LineFold fold;
  FoldLongLines(log, fold);
  log.OpenRead();
  std::vector<std::string> lines;
  for (std::string_view line; log.NextLine(line);) lines.emplace_back(line);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "before");
  EXPECT_EQ(lines[1], long_line.substr(0, kFoldHead) + kFoldGap + "Export OUT");
  EXPECT_EQ(lines[2], "after");
}

}  // namespace
}  // namespace vk
