/*
 * Appends three kinds of chart to a page's text as HTML with inline SVG: horizontal bars, columns
 * on an axis, and a small line. Each chart first finds its largest value, turns that into a scale,
 * and then writes its shapes in one pass. The bar and column charts share the rectangle writer,
 * the wording of the figures and the key beneath. The caller owns the output string, which is only
 * ever added to, so charts appear in the order of the calls.
 */
#include "page/charts.h"

#include <algorithm>
#include <cstdio>

#include "figures/words.h"
#include "page/html_text.h"

namespace vk {

namespace {

// A length in the SVG's coordinates, with two decimals.
std::string Length(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// What a bar or a column shows, for its title.
std::string Parts(int64_t incoming, int64_t outgoing, int64_t duplicates) {
  return std::to_string(incoming) + " incoming, " + std::to_string(outgoing) + " outgoing, " +
         Plural(duplicates, "duplicate", "duplicates");
}

// A label of at most `most` characters (UTF-8 characters, about), cut with
// an ellipsis.
std::string Shortened(std::string_view label, size_t most) {
  size_t characters = 0, i = 0;
  for (; i < label.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted. The loop stops on
    // the first byte of character `most` + 1, so the cut never falls inside a character.
    if ((static_cast<unsigned char>(label[i]) & 0xC0) != 0x80 && ++characters > most) break;
  }
  return i < label.size() ? std::string(label.substr(0, i)) + "\xE2\x80\xA6" : std::string(label);
}

void Rect(std::string& out, const char* css_class, double x, double y, double width, double height) {
  out += "<rect class=\"";
  out += css_class;
  out += "\" x=\"" + Length(x) + "\" y=\"" + Length(y) + "\" width=\"" + Length(width) + "\" height=\"" +
         Length(height) + "\"/>";
}

// The key under a chart: a swatch drawn with the chart's own classes
// before each word, so the key and the chart cannot disagree.
struct KeyEntry {
  const char* css_class;  // of the swatch's shape
  const char* words;
  const char* shape = "x=\"1\" y=\"1\" width=\"8\" height=\"8\"";  // as the chart draws it, about
};
constexpr KeyEntry kBarKey[] = {{"in", "incoming"}, {"out", "outgoing"}, {"dupes", "duplicates"}};
constexpr KeyEntry kPartialKey = {"partial", "partial: not seen whole", "x=\"1\" y=\"1\" width=\"8\" height=\"3\""};
constexpr KeyEntry kMissingKey = {"gap", "not recorded"};
constexpr KeyEntry kQuietKey = {"quiet", "recorded, no messages", "x=\"1\" y=\"7\" width=\"8\" height=\"2\""};

void AppendKey(std::string& out, const std::vector<KeyEntry>& entries) {
  out += "<ul class=\"key\">";
  for (const KeyEntry& entry : entries) {
    out += "<li><svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\" aria-hidden=\"true\"><rect class=\"";
    out += entry.css_class;
    out += "\" ";
    out += entry.shape;
    out += "/></svg>";
    out += entry.words;
    out += "</li>";
  }
  out += "</ul>\n";
}

}  // namespace

void AppendBarChart(std::string& out, std::string_view title, const std::vector<ChartBar>& bars) {
  // The bar's coordinates: 1000 units wide, stretched to its box.
  constexpr double kLength = 1000;
  // Starting at 1 keeps the scale's division from being by zero when there are no bars or all
  // their counts are 0.
  int64_t largest = 1;
  // Duplicates take part too, since they are drawn on the same scale and could otherwise run past
  // the box. With a largest sum of 50 the scale is 20, so 30 incoming, 20 outgoing and 10
  // duplicates become lengths of 600, 400 and 200.
  for (const ChartBar& bar : bars) largest = std::max({largest, bar.incoming + bar.outgoing, bar.duplicates});
  const double scale = kLength / static_cast<double>(largest);
  out += "<figure class=\"chart bars\">\n<figcaption>";
  AppendHtmlText(out, title);
  out += "</figcaption>\n<ol>\n";
  for (const ChartBar& bar : bars) {
    out += "<li><span class=\"name\" title=\"";
    AppendHtmlText(out, bar.label);
    out += "\">";
    AppendHtmlText(out, Shortened(bar.label, kLabelCharacters));
    out += "</span><span class=\"figure\">" + std::to_string(bar.incoming + bar.outgoing);
    if (bar.duplicates > 0) {
      out += " <span class=\"dupes\">" + Plural(bar.duplicates, "duplicate", "duplicates") + "</span>";
    }
    const double in = static_cast<double>(bar.incoming) * scale, outgoing = static_cast<double>(bar.outgoing) * scale;
    out += "</span><svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1000 10\" preserveAspectRatio=\"none\" aria-hidden=\"true\"><title>";
    AppendHtmlText(out, bar.label);
    out += ": " + Parts(bar.incoming, bar.outgoing, bar.duplicates) + "</title>";
    Rect(out, "in", 0, 0, in, 7);
    // Begins where the incoming part ends, so the two together show the sum.
    Rect(out, "out", in, 0, outgoing, 7);
    Rect(out, "dupes", 0, 8, static_cast<double>(bar.duplicates) * scale, 2);
    out += "</svg></li>\n";
  }
  out += "</ol>\n";
  AppendKey(out, {std::begin(kBarKey), std::end(kBarKey)});
  out += "</figure>\n";
}

// Tries the steps at each power of ten in rising order, so the first that fits is the smallest.
// For 37, the steps 2 to 10 are too small, then 20 is, and 40 is returned; 0 gives 2.
int64_t AxisTop(int64_t largest) {
  int64_t power = 1;
  while (true) {
    for (int64_t step : {2, 4, 6, 8, 10}) {
      if (step * power >= largest) return step * power;
    }
    // Past this bound, ten times the next power might not fit in an int64_t. At or below it, the
    // next power is at most INT64_MAX / 10 and every step still fits.
    if (power > INT64_MAX / 100) return INT64_MAX;
    power *= 10;
  }
}

std::string AxisText(int64_t value) {
  struct Unit {
    int64_t size;
    const char* suffix;
    int64_t from;  // shorter than its digits from here on
  };
  // Largest unit first, so 2000000 becomes "2M" and not "2000k". Thousands start at 10000, since
  // "6k" would save little over "6000". A value that is no whole multiple falls to the next unit:
  // 1500000 gives "1500k".
  constexpr Unit kUnits[] = {{1000000000, "G", 1000000000}, {1000000, "M", 1000000}, {1000, "k", 10000}};
  for (const Unit& unit : kUnits) {
    if (value >= unit.from && value % unit.size == 0) return std::to_string(value / unit.size) + unit.suffix;
  }
  return std::to_string(value);
}

void AppendColumnChart(std::string& out, std::string_view title, const std::vector<ChartColumn>& columns,
                       size_t all_labels) {
  // Each column has a slot 10 units wide; the plot is 100 units high.
  constexpr double kSlot = 10, kHeight = 100;
  int64_t largest = 1;
  bool partial = false, missing = false, quiet = false;
  for (const ChartColumn& c : columns) {
    largest = std::max({largest, c.incoming + c.outgoing, c.duplicates});
    partial |= c.state == ColumnState::kPartial;
    missing |= c.state == ColumnState::kMissing;
    // Matches the test that draws the quiet line below, so the key explains that line exactly when
    // it appears; duplicates alone do not make a column less quiet.
    quiet |= c.state != ColumnState::kMissing && c.incoming + c.outgoing == 0;
  }
  const int64_t top = AxisTop(largest);
  const double scale = kHeight / static_cast<double>(top);
  const double width = static_cast<double>(columns.size()) * kSlot;
  out += "<figure class=\"chart columns\">\n<figcaption>";
  AppendHtmlText(out, title);
  out += "</figcaption>\n<div class=\"plot\"><div class=\"axis\" aria-hidden=\"true\"><span>" + AxisText(top) +
         "</span><span>" + AxisText(top / 2) + "</span><span>0</span></div>";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + Length(width) + " 100\" preserveAspectRatio=\"none\" role=\"img\"><title>";
  AppendHtmlText(out, title);
  out += "</title><desc>Incoming and outgoing messages stacked in one column, incoming below; duplicates in a "
         "narrow column beside it. The axis runs from 0 to " +
         std::to_string(top) + ".</desc>\n";
  for (double y : {0.0, kHeight / 2, kHeight}) {
    // The drawing is stretched unevenly to its box; the vector effect keeps the line's thickness
    // out of that stretching.
    out += "<line class=\"grid\" x1=\"0\" x2=\"" + Length(width) + "\" y1=\"" + Length(y) + "\" y2=\"" + Length(y) +
           "\" vector-effect=\"non-scaling-stroke\"/>";
  }
  out += "\n";
  for (size_t i = 0; i < columns.size(); ++i) {
    const ChartColumn& c = columns[i];
    const double x = static_cast<double>(i) * kSlot;
    const char* state = c.state == ColumnState::kMissing   ? " missing"
                        : c.state == ColumnState::kPartial ? " partial"
                                                           : "";
    out += "<g class=\"column";
    out += state;
    out += c.stressed ? " stressed\"><title>" : "\"><title>";
    AppendHtmlText(out, c.name);
    if (c.state == ColumnState::kMissing) {
      out += ": not recorded";
    } else {
      out += ": " + Parts(c.incoming, c.outgoing, c.duplicates);
      if (c.state == ColumnState::kPartial) out += "; not seen whole";
    }
    if (!c.note.empty()) {
      out += " (";
      AppendHtmlText(out, c.note);
      out += ")";
    }
    out += "</title>";
    // Drawn first because SVG paints in document order: the column's own shapes then lie on top of
    // it.
    if (c.stressed) Rect(out, "stress", x, 0, kSlot, kHeight);
    if (c.state == ColumnState::kMissing) {
      Rect(out, "gap", x + 1, 1, kSlot - 2, kHeight - 2);
    } else {
      const double in = static_cast<double>(c.incoming) * scale, outgoing = static_cast<double>(c.outgoing) * scale;
      if (c.incoming + c.outgoing == 0) {
        // A recorded column without messages would otherwise have only zero-height bars and look
        // like nothing at all.
        Rect(out, "quiet", x + 1, kHeight - 2, 6, 2);
      } else {
        // SVG's y grows downwards, so a bar standing on the base starts at the plot's height less
        // its own. With a top of 40 the scale is 2.5: 20 incoming are 50 high from y 50, and 10
        // outgoing are 25 high from y 25.
        Rect(out, "in", x + 1, kHeight - in, 6, in);
        Rect(out, "out", x + 1, kHeight - in - outgoing, 6, outgoing);
      }
      const double dupes = static_cast<double>(c.duplicates) * scale;
      Rect(out, "dupes", x + 7, kHeight - dupes, 2, dupes);
      // A partial column's mark stands just above it.
      if (c.state == ColumnState::kPartial) {
        // The mark is 3 high and starts 6 above the taller of stack and duplicates, which leaves a
        // gap of 3. Near the top it is held at 0 to stay inside the plot, and may then overlap the
        // column.
        Rect(out, "partial", x + 1, std::max(0.0, kHeight - std::max(in + outgoing, dupes) - 6), 8, 3);
      }
    }
    out += "</g>\n";
  }
  out += "</svg></div>\n<div class=\"ticks";
  const bool every = columns.size() <= all_labels;
  out += every ? " every\" aria-hidden=\"true\">" : "\" aria-hidden=\"true\">";
  for (size_t i = 0; i < columns.size(); ++i) {
    // With too many columns only the two ends are labelled, by their full names, as there is room
    // for them. A single column is both first and last and is written once.
    if (!every && i != 0 && i + 1 != columns.size()) continue;
    out += "<span>";
    AppendHtmlText(out, every ? columns[i].label : columns[i].name);
    out += "</span>";
  }
  out += "</div>\n";
  std::vector<KeyEntry> key(std::begin(kBarKey), std::end(kBarKey));
  if (partial) key.push_back(kPartialKey);
  if (missing) key.push_back(kMissingKey);
  if (quiet) key.push_back(kQuietKey);
  AppendKey(out, key);
  out += "</figure>\n";
}

void AppendSparkline(std::string& out, std::string_view label, const std::vector<std::optional<int64_t>>& values) {
  constexpr double kWidth = 90, kHeight = 18;
  int64_t largest = 1;
  for (std::optional<int64_t> value : values) largest = std::max(largest, value.value_or(0));
  out += "<svg class=\"spark\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 90 18\" width=\"90\" height=\"18\" "
         "role=\"img\" aria-label=\"";
  AppendHtmlText(out, label);
  out += "\">";
  // The step counts days without a value too, so a gap keeps its width and later points keep their
  // place. A single value gets a step of 0 and stands at the left edge.
  const double step = values.size() > 1 ? kWidth / static_cast<double>(values.size() - 1) : 0;
  // One polyline for each run of days with values.
  for (size_t i = 0; i < values.size();) {
    if (!values[i]) {
      ++i;
      continue;
    }
    out += "<polyline points=\"";
    // Moves the outer loop's index on, so that loop resumes at the day that ended this run.
    for (size_t first = i; i < values.size() && values[i]; ++i) {
      if (i > first) out += ' ';
      // One unit is left free above and below: 0 lies at y 17 and the largest value at y 1.
      out += Length(step * static_cast<double>(i)) + "," +
             Length(kHeight - 1 - static_cast<double>(*values[i]) * (kHeight - 2) / static_cast<double>(largest));
    }
    out += "\"/>";
  }
  out += "</svg>";
}

}  // namespace vk
