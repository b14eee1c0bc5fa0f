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
  if (!std::regex_search(out, m, std::regex("<span class=\"name\" title=\"[^\"]*\">([^<]*)</span>"))) return "(none)";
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
    EXPECT_NE(out.find("title=\"" + c.name + "\""), std::string::npos);
  }
}

// The axis of a chart of columns tops at a round value at or above the
// largest, whose half is whole too, and says its values short.
TEST(ColumnChart, AxisTopsAtARoundValue) {
  struct Case {
    int64_t largest, top;
    const char *top_text, *half_text;
  };
  const Case cases[] = {
      {0, 2, "2", "1"},           {1, 2, "2", "1"},         {3, 4, "4", "2"},
      {7, 8, "8", "4"},           {9, 10, "10", "5"},       {11, 20, "20", "10"},
      {412, 600, "600", "300"},   {8000, 8000, "8000", "4000"}, {8001, 10000, "10k", "5000"},
      {35000, 40000, "40k", "20k"}, {1999999, 2000000, "2M", "1M"}, {6000000001, 8000000000, "8G", "4G"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.largest);
    EXPECT_EQ(AxisTop(c.largest), c.top);
    EXPECT_EQ(AxisText(c.top), c.top_text);
    EXPECT_EQ(AxisText(c.top / 2), c.half_text);
  }
}

// Each kind of column is drawn by marks of its own, so that a partial day,
// a missing day and a quiet day never look alike: the classes of the
// shapes in each column's group, in order.
TEST(ColumnChart, WholePartialMissingAndQuietColumnsAreDrawnApart) {
  struct Case {
    const char* what;
    ChartColumn column;
    std::vector<std::string> shapes;
  };
  const Case cases[] = {
      {"whole", {"1", "d1", 5, 3, 1, ColumnState::kWhole}, {"in", "out", "dupes"}},
      {"partial", {"2", "d2", 5, 3, 1, ColumnState::kPartial}, {"in", "out", "dupes", "partial"}},
      {"partial and quiet", {"3", "d3", 0, 0, 0, ColumnState::kPartial}, {"quiet", "dupes", "partial"}},
      {"missing", {"4", "d4", 0, 0, 0, ColumnState::kMissing}, {"gap"}},
      {"quiet", {"5", "d5", 0, 0, 2, ColumnState::kWhole}, {"quiet", "dupes"}},
      {"stressed", {"6", "d6", 5, 0, 0, ColumnState::kWhole, "", true}, {"stress", "in", "out", "dupes"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string out;
    AppendColumnChart(out, "t", {c.column}, 10);
    const size_t begin = out.find("<g class=\"column"), end = out.find("</g>", begin);
    ASSERT_NE(begin, std::string::npos);
    const std::string group = out.substr(begin, end - begin);
    std::vector<std::string> shapes;
    const std::regex rect("<rect class=\"(\\w+)\"");
    for (auto it = std::sregex_iterator(group.begin(), group.end(), rect); it != std::sregex_iterator(); ++it) {
      shapes.push_back((*it)[1]);
    }
    EXPECT_EQ(shapes, c.shapes) << group;
  }
}

}  // namespace
}  // namespace vk
