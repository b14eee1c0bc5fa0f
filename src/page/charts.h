// The page's charts. Every figure and every word is HTML text, laid out by
// the browser at any width: a name is cut with an ellipsis (whole in its
// title), a number keeps its size on a phone. Only the bars are SVG,
// stretched to the width they are given, with no text inside to stretch.
// The page allows no inline style, so nothing is placed by a style
// attribute: lengths are the SVG's own coordinates.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vk {

// A bar of the busiest echoes' chart.
struct ChartBar {
  std::string label;  // bytes from the log: escaped when written
  int64_t incoming = 0, outgoing = 0, duplicates = 0;
};

// One bar per echo: its name, its incoming and outgoing messages stacked
// (lengths in proportion to the largest sum), the sum as a figure, and its
// duplicates as a thin bar beneath with their number beside the figure. A
// name of more than kLabelCharacters characters is cut there.
inline constexpr size_t kLabelCharacters = 48;
void AppendBarChart(std::string& out, std::string_view title, const std::vector<ChartBar>& bars);

// How a day or a month stands in the history.
enum class ColumnState {
  kWhole,    // every day of it seen whole
  kPartial,  // recorded, but not all of it seen: drawn lighter, marked on top
  kMissing,  // not recorded at all: an empty dashed box
};

// A column of a chart of days or months.
struct ChartColumn {
  std::string label;  // under the chart: "12-14", "Dec"
  std::string name;   // its title: "2026-12-14", "December 2026"
  int64_t incoming = 0, outgoing = 0, duplicates = 0;
  ColumnState state = ColumnState::kWhole;
  std::string note = {};  // said after its figures in its title: "27 of 31 days recorded"
  bool stressed = false;  // drawn outlined: the months of the period a page is of
};

// Columns on an axis with three values (0, half, the top), incoming and
// outgoing stacked, duplicates as a narrow column beside them on the same
// scale; a column without messages is a line on the base. Under the chart
// every column's label when there are at most `all_labels` columns, else
// the first and the last; then a key of what the chart shows.
void AppendColumnChart(std::string& out, std::string_view title, const std::vector<ChartColumn>& columns,
                       size_t all_labels);

// The top of the axis for a largest value of `largest`: the smallest of
// 2, 4, 6, 8 and 10 times a power of ten not below it, so that its half is
// a whole number too.
int64_t AxisTop(int64_t largest);

// A value of the axis, short: "800", "6000", "40k", "2M".
std::string AxisText(int64_t value);

// A small line of `values` (one per day), labelled for a screen reader; a
// day without a value breaks the line.
void AppendSparkline(std::string& out, std::string_view label, const std::vector<std::optional<int64_t>>& values);

}  // namespace vk
