#include "page/charts.h"

#include <algorithm>
#include <cstdio>

#include "page/html_text.h"

namespace vk {

namespace {

// A length on the chart, with one decimal.
std::string Length(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// What a part of the chart shows, for its title.
std::string Parts(const ChartBar& bar) {
  return std::to_string(bar.incoming) + " incoming, " + std::to_string(bar.outgoing) + " outgoing, " +
         std::to_string(bar.duplicates) + (bar.duplicates == 1 ? " duplicate" : " duplicates");
}

// The chart's opening: its title is its name for a screen reader (the
// first child of the SVG), its description says how to read it.
void AppendHeading(std::string& out, std::string_view title, std::string_view description, int width, int height) {
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + std::to_string(width) + " " +
         std::to_string(height) + "\" role=\"img\">\n<title>";
  AppendHtmlText(out, title);
  out += "</title>\n<desc>";
  AppendHtmlText(out, description);
  out += "</desc>\n";
}

// A label of at most `most` characters (UTF-8 characters, about), cut with
// an ellipsis; the bar's title has the whole name.
std::string Shortened(std::string_view label, size_t most) {
  size_t characters = 0, i = 0;
  for (; i < label.size(); ++i) {
    if ((static_cast<unsigned char>(label[i]) & 0xC0) != 0x80 && ++characters > most) break;
  }
  return i < label.size() ? std::string(label.substr(0, i)) + "\xE2\x80\xA6" : std::string(label);
}

}  // namespace

void AppendBarChart(std::string& out, std::string_view title, const std::vector<ChartBar>& bars) {
  // Narrow enough that a phone shows the text near its own size. Each name
  // stands on its own line above its bar, from the left edge, in a font of
  // fixed width: a name cut to kLabelCharacters always fits, never clipped.
  constexpr int kLength = 330, kRow = 38, kWidth = 420;
  constexpr size_t kLabelCharacters = 48;
  int64_t largest = 1;
  for (const ChartBar& bar : bars) largest = std::max(largest, bar.incoming + bar.outgoing);
  const double scale = static_cast<double>(kLength) / static_cast<double>(largest);
  AppendHeading(out, title,
                "Incoming and outgoing messages of each echo stacked in one bar, incoming first, the number "
                "of both after it; duplicates as a thin bar beneath, on the same scale.",
                kWidth, static_cast<int>(bars.size()) * kRow + 4);
  int y = 4;
  for (const ChartBar& bar : bars) {
    out += "<g class=\"bar\"><title>";
    AppendHtmlText(out, bar.label);
    out += ": " + Parts(bar) + "</title><text class=\"label\" x=\"0\" y=\"" + std::to_string(y + 12) + "\">";
    AppendHtmlText(out, Shortened(bar.label, kLabelCharacters));
    const double in = static_cast<double>(bar.incoming) * scale, outgoing = static_cast<double>(bar.outgoing) * scale;
    const int top = y + 17;
    out += "</text><rect class=\"in\" x=\"0\" y=\"" + std::to_string(top) + "\" width=\"" + Length(in) +
           "\" height=\"12\"/><rect class=\"out\" x=\"" + Length(in) + "\" y=\"" + std::to_string(top) +
           "\" width=\"" + Length(outgoing) + "\" height=\"12\"/><rect class=\"dupes\" x=\"0\" y=\"" +
           std::to_string(top + 14) + "\" width=\"" + Length(static_cast<double>(bar.duplicates) * scale) +
           "\" height=\"3\"/><text class=\"figure\" x=\"" + Length(in + outgoing + 5) + "\" y=\"" +
           std::to_string(top + 11) + "\">" + std::to_string(bar.incoming + bar.outgoing) + "</text></g>\n";
    y += kRow;
  }
  out += "</svg>\n";
}

void AppendColumnChart(std::string& out, std::string_view title, const std::vector<ChartBar>& columns) {
  constexpr int kHeight = 120, kTop = 8, kBottom = 22, kWidth = 420;
  int64_t largest = 1;
  for (const ChartBar& column : columns) largest = std::max(largest, column.incoming + column.outgoing);
  const double scale = static_cast<double>(kHeight) / static_cast<double>(largest);
  const double step = static_cast<double>(kWidth) / static_cast<double>(std::max<size_t>(columns.size(), 1));
  const double width = std::max(step * 0.7, 1.0);
  AppendHeading(out, title, "Incoming and outgoing messages of each day stacked in one column, incoming below.",
                kWidth, kTop + kHeight + kBottom);
  // A label under every column while they fit, else under every few.
  const size_t every = std::max<size_t>(1, static_cast<size_t>(48.0 / step) + 1);
  for (size_t i = 0; i < columns.size(); ++i) {
    const ChartBar& column = columns[i];
    const double x = step * static_cast<double>(i) + (step - width) / 2;
    const double in = static_cast<double>(column.incoming) * scale, outgoing = static_cast<double>(column.outgoing) * scale;
    const double base = kTop + kHeight;
    out += column.missing ? "<g class=\"column missing\"><title>" : "<g class=\"column\"><title>";
    AppendHtmlText(out, column.label);
    if (column.missing) {
      // No figures: a dashed mark where the column would stand.
      out += ": not recorded</title><rect class=\"gap\" x=\"" + Length(x) + "\" y=\"" + Length(base - 6) +
             "\" width=\"" + Length(width) + "\" height=\"6\"/>";
    } else {
      out += ": " + Parts(column) + "</title><rect class=\"in\" x=\"" + Length(x) + "\" y=\"" + Length(base - in) +
             "\" width=\"" + Length(width) + "\" height=\"" + Length(in) + "\"/><rect class=\"out\" x=\"" +
             Length(x) + "\" y=\"" + Length(base - in - outgoing) + "\" width=\"" + Length(width) + "\" height=\"" +
             Length(outgoing) + "\"/>";
    }
    if (i % every == 0) {
      // Centred under its column, but never past the chart's edges: a
      // label is five characters of the fixed-width font.
      constexpr double kHalfLabel = 5 * 0.62 * 13 / 2;
      const double centre = std::clamp(x + width / 2, kHalfLabel, kWidth - kHalfLabel);
      out += "<text class=\"label\" x=\"" + Length(centre) + "\" y=\"" + std::to_string(kTop + kHeight + 16) +
             "\" text-anchor=\"middle\">";
      AppendHtmlText(out, column.label.size() == 10 ? column.label.substr(5) : column.label);  // MM-DD
      out += "</text>";
    }
    out += "</g>\n";
  }
  out += "</svg>\n";
}

void AppendSparkline(std::string& out, std::string_view label, const std::vector<std::optional<int64_t>>& values) {
  constexpr double kWidth = 90, kHeight = 18;
  int64_t largest = 1;
  for (std::optional<int64_t> value : values) largest = std::max(largest, value.value_or(0));
  out += "<svg class=\"spark\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 90 18\" width=\"90\" height=\"18\" "
         "role=\"img\" aria-label=\"";
  AppendHtmlText(out, label);
  out += "\">";
  const double step = values.size() > 1 ? kWidth / static_cast<double>(values.size() - 1) : 0;
  // One polyline for each run of days with values.
  for (size_t i = 0; i < values.size();) {
    if (!values[i]) {
      ++i;
      continue;
    }
    out += "<polyline points=\"";
    for (size_t first = i; i < values.size() && values[i]; ++i) {
      if (i > first) out += ' ';
      out += Length(step * static_cast<double>(i)) + "," +
             Length(kHeight - 1 - static_cast<double>(*values[i]) * (kHeight - 2) / static_cast<double>(largest));
    }
    out += "\"/>";
  }
  out += "</svg>";
}

}  // namespace vk
