// The page's charts: inline SVG, each with a title and a description a
// screen reader reads; the table is the data, the charts only show it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vk {

// A bar of a chart: its label and its parts (incoming, outgoing stacked;
// duplicates beneath).
struct ChartBar {
  std::string label;  // bytes from the log: escaped when written
  int64_t incoming = 0, outgoing = 0, duplicates = 0;
  bool missing = false;  // a day without a record: a gap, named as such
};

// Horizontal bars, one group per bar, lengths in proportion to the largest
// incoming plus outgoing.
void AppendBarChart(std::string& out, std::string_view title, const std::vector<ChartBar>& bars);

// Columns, one per bar (a day), incoming and outgoing stacked; a missing
// day is an empty place with a mark under it.
void AppendColumnChart(std::string& out, std::string_view title, const std::vector<ChartBar>& columns);

// A small line of `values` (one per day), labelled for a screen reader; a
// day without a value breaks the line.
void AppendSparkline(std::string& out, std::string_view label, const std::vector<std::optional<int64_t>>& values);

}  // namespace vk
