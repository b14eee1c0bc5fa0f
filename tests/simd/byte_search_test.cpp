#include "simd/byte_search.h"
#include "simd/level.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vk {
namespace {

// Lines as a reader taking one byte at a time finds them.
std::vector<std::string> LinesOneByteAtATime(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  bool open = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      open = false;
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
      open = true;
    }
  }
  if (open) lines.push_back(line);
  return lines;
}

// The lines the splitter finds at the baseline level; every level the
// processor runs must find the same.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  ForEachLine(text, [&](std::string_view line) { lines.emplace_back(line); });
  for (SimdLevel level : UsableLevels()) {
    std::vector<std::string> again;
    RunAtLevel(level, [&]<SimdLevel L>() {
      ForEachLine<L>(text, [&](std::string_view line) { again.emplace_back(line); });
    });
    EXPECT_EQ(again, lines) << LevelName(level);
  }
  return lines;
}

// Line ends of every kind at every place around the 64-byte steps the
// splitter takes, a CR LF split by a step included.
TEST(ForEachLine, LineEndsAtEveryPlace) {
  for (std::string end : {"\n", "\r", "\r\n", "\n\r", "\r\r\n", "\n\n"}) {
    for (size_t at = 0; at < 140; ++at) {
      for (std::string rest : {"", "x", "tail\r\nlast", "\n", "\r"}) {
        const std::string text = std::string(at, 'a') + end + std::string(at % 7, 'b') + "\r\n" + rest;
        SCOPED_TRACE(testing::Message() << "end " << testing::PrintToString(end) << " at " << at << " rest "
                                        << testing::PrintToString(rest));
        EXPECT_EQ(LinesOf(text), LinesOneByteAtATime(text));
        EXPECT_EQ(LinesOf(text.substr(at)), LinesOneByteAtATime(text.substr(at)));
      }
    }
  }
}

TEST(ForEachLine, ManyShortLines) {
  std::string text;
  for (int i = 0; i < 500; ++i) text += std::string(i % 13, 'n') + (i % 5 == 0 ? "\n" : i % 7 == 0 ? "\r" : "\r\n");
  EXPECT_EQ(LinesOf(text), LinesOneByteAtATime(text));
  EXPECT_TRUE(LinesOf("").empty());
}

// The search for a line's end finds the first CR or LF wherever it stands
// in the words or chunks it looks at, with bytes around it that differ from
// a line end by one bit, or that a borrow could turn into one.
TEST(FindFirstOf, TheFirstLineEndWhereverItStands) {
  for (const char end : {'\r', '\n'}) {
    for (const char filler : {'a', '\x0c', '\x0e', '\x0b', '\x8d', '\x00', '\xff'}) {
      for (size_t n = 0; n <= 20; ++n) {
        for (size_t at = 0; at <= n; ++at) {
          std::string text(n, filler);
          if (at < n) text[at] = end;
          if (at + 1 < n) text[at + 1] = end == '\r' ? '\n' : '\r';  // a second end just after
          EXPECT_EQ(FindFirstOf(text.data(), text.size(), '\r', '\n'), at)
              << n << " " << at << " " << static_cast<int>(filler);
        }
      }
    }
  }
}

}  // namespace
}  // namespace vk
