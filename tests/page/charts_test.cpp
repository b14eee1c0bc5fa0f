// The charts' text as the page writes it.
#include "page/charts.h"

#include <gtest/gtest.h>

#include <regex>

namespace vk {
namespace {

// The label a bar of `name` is given in the busiest echoes' chart.
std::string LabelOf(const std::string& name) {
  std::string out;
  AppendBarChart(out, "t", {ChartBar{name, 1, 0, 0}});
  std::smatch m;
  if (!std::regex_search(out, m, std::regex("<text class=\"label\"[^>]*>([^<]*)</text>"))) return "(none)";
  return m[1];
}

// A name of up to 48 characters is its label whole; a longer one is cut
// to 48 characters and an ellipsis, counted in characters, never inside
// one; the title keeps the whole name.
TEST(BarChart, LabelsCutAt48CharactersWithAnEllipsis) {
  const std::string ellipsis = "\xE2\x80\xA6";
  const std::string a_umlaut = "\xC3\xA4";  // two bytes, one character
  std::string umlauts48;
  for (int k = 0; k < 48; ++k) umlauts48 += a_umlaut;
  struct Case {
    std::string name, label;
  };
  const Case cases[] = {
      {std::string(47, 'A'), std::string(47, 'A')},
      {std::string(48, 'A'), std::string(48, 'A')},
      {std::string(49, 'A'), std::string(48, 'A') + ellipsis},
      {std::string(120, 'A'), std::string(48, 'A') + ellipsis},
      {umlauts48, umlauts48},
      {umlauts48 + a_umlaut, umlauts48 + ellipsis},
      {"\xE5\xA4\xA7" + std::string(48, 'B'), "\xE5\xA4\xA7" + std::string(47, 'B') + ellipsis},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LabelOf(c.name), c.label);
    std::string out;
    AppendBarChart(out, "t", {ChartBar{c.name, 1, 0, 0}});
    EXPECT_NE(out.find("<title>" + c.name + ": "), std::string::npos);
  }
}

}  // namespace
}  // namespace vk
