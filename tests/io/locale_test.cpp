/*
 * Checks the translation of strftime date formats into short date patterns: literal letters are
 * quoted one by one, and an empty format or one with %Ey gives "m/d/yy" whatever else it holds.
 */
#include "io/locale.h"

#include <gtest/gtest.h>

namespace vk {
namespace {

TEST(ShortDatePattern, TranslatedFromTheLocaleFormat) {
  struct Case {
    const char* d_fmt;
    const char* pattern;
  };
  const Case cases[] = {
      {"%m/%d/%y", "mm/dd/yy"},   {"%d.%m.%Y", "dd.mm.yyyy"}, {"%Y-%m-%d", "yyyy-mm-dd"},
      {"%D", "mm/dd/yy"},         {"%F", "yyyy-mm-dd"},       {"%e %b %Y", "d mmm yyyy"},
      {"%A %d %B", "dddd dd mmmm"}, {"%d/%m/%Y%Ey", "m/d/yy"}, {"", "m/d/yy"},
      {"%d de %m", "dd \"d\"\"e\" mm"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShortDatePatternFromStrftime(c.d_fmt), c.pattern) << c.d_fmt;
}

}  // namespace
}  // namespace vk
