/*
 * Checks the text helpers that split a line at its spaces, wrap it to a width and put a count
 * before its noun, each against literal expected text.
 */
#include "figures/words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vk {
namespace {

TEST(WrapWords, BreaksBeforeTheWordThatWouldPassTheWidth) {
  struct Case {
    const char* what;
    const char* lead;
    const char* text;
    size_t width;
    std::vector<std::string> lines;
  };
  // The width counts the lead and a line may fill it exactly: "Days: " is 6 characters, so "a bc"
  // ends at 10 and stays, while "a bcd" would reach 11 and breaks.
  const Case cases[] = {
      {"fits", "Days: ", "a b", 10, {"Days: a b"}},
      {"ends at the width", "Days: ", "a bc", 10, {"Days: a bc"}},
      {"one past the width", "Days: ", "a bcd", 10, {"Days: a", "  bcd"}},
      {"a word longer than a line stands alone", "", "abcdefghijkl x y", 10, {"abcdefghijkl", "  x y"}},
      {"the lead alone never ends a line", "Days: ", "abcdefghijkl", 10, {"Days: abcdefghijkl"}},
      {"two spaces together are kept", "", "a  b", 10, {"a  b"}},
      {"a space at a break goes", "", "abcd efgh ijkl", 10, {"abcd efgh", "  ijkl"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WrapWords(c.lead, SplitAtSpaces(c.text), c.width, "  "), c.lines) << c.what;
  }
}

TEST(SplitAtSpaces, JoinedWithSpacesGivesTheText) {
  for (const char* text : {"", " ", "a", "a b", "a  b ", " lead"}) {
    std::string again;
    const std::vector<std::string_view> words = SplitAtSpaces(text);
    // Only single spaces are put back, so "a  b " comes out right only if the split keeps empty
    // words between and after its spaces.
    for (size_t k = 0; k < words.size(); ++k) again.append(k ? " " : "").append(words[k]);
    EXPECT_EQ(again, text);
  }
}

TEST(Plural, OneAndMany) {
  EXPECT_EQ(Plural(1, "day", "days"), "1 day");
  // Zero takes the plural form.
  EXPECT_EQ(Plural(0, "day", "days"), "0 days");
  EXPECT_EQ(Plural(2, "more echo", "more echoes"), "2 more echoes");
}

}  // namespace
}  // namespace vk
