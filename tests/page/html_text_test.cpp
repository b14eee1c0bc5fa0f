/*
 * Passes a table of names through HtmlText and compares the results byte for byte, covering markup
 * characters, malformed UTF-8 and control characters.
 */
#include "page/html_text.h"

#include <gtest/gtest.h>


namespace vk {
namespace {

TEST(HtmlText, HostileNamesBecomeText) {
  struct Case {
    std::string name;
    std::string html;
  };
  // \xEF\xBF\xBD is U+FFFD, expected once per bad byte, not per bad sequence: the two bytes of E2
  // 82 give two. The last name needs its explicit length 5, or its NUL would end it after "N".
  const Case cases[] = {
      {"PLAIN_ECHO", "PLAIN_ECHO"},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"\"><img src=x onerror=alert(1)>", "&quot;&gt;&lt;img src=x onerror=alert(1)&gt;"},
      {"it's&co", "it&#39;s&amp;co"},
      {"CAF\xC9", "CAF\xEF\xBF\xBD"},                      // Latin-1: not UTF-8
      {"\xC3\xA9T\xC3\xA9", "\xC3\xA9T\xC3\xA9"},          // valid UTF-8 stays
      {"\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD"},            // cut short
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},            // overlong
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // past U+10FFFF
      {"\xF0\x9F\x93\xA7", "\xF0\x9F\x93\xA7"},            // an emoji
      {std::string("N\0L\x1B\x7F", 5), "N\xEF\xBF\xBDL\xEF\xBF\xBD\xEF\xBF\xBD"},  // control characters
  };
  // PrintToString escapes the unprintable bytes, so a failure shows which name broke.
  for (const Case& c : cases) EXPECT_EQ(HtmlText(c.name), c.html) << testing::PrintToString(c.name);
}

}  // namespace
}  // namespace vk
