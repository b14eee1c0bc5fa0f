// The console's rules for splitting a whole command line into words, as
// the Windows program splits its command line: the rules are the
// program's own on every platform, so every platform runs this table.
#include "io/arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vk {
namespace {

TEST(SplitCommandLine, TheRulesCaseByCase) {
  struct Case {
    std::string line;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"veskarune 1 My BBS", {"veskarune", "1", "My", "BBS"}},
      {"  veskarune\t1 \r\n My", {"veskarune", "1", "My"}},                       // runs of separators count once
      {std::string("a\x01" "b\x1f" "c d", 7), {"a", "b", "c", "d"}},            // 1 to 32 all separate
      {"a\x7f" "b", {"a\x7f" "b"}},                                             // 127 does not
      {"\"My BBS\" 1", {"My BBS", "1"}},                                        // quotes keep separators
      {"My\" \"BBS", {"My BBS"}},                                               // and may stand inside a word
      {"\"\"", {""}},                                                          // a pair alone: an empty word
      {"a \"\" b", {"a", "", "b"}},
      {"a\"\"b", {"ab"}},                                                       // a pair inside a word: dropped
      {"\"a\"\"b c\"", {"ab c"}},                                               // ... without switching quoting
      {"\"a b", {"a b"}},                                                       // quoting open to the end
      {"C:\\BBS\\ 1", {"C:\\BBS\\", "1"}},                                      // a backslash is a character
      {"a\\\"b c\"", {"a\\b c"}},                                               // even before a quote
      {"\\\\\"x\"", {"\\\\x"}},
      {"\xC4rger \xE9t\xE9", {"\xC4rger", "\xE9t\xE9"}},                        // bytes from 128 up are characters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(SplitCommandLine(c.line), c.words);
  }
}

}  // namespace
}  // namespace vk
