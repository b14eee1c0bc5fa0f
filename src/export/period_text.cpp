// The period's text to post: see period_report.h.
#include <algorithm>

#include "calendar/period.h"
#include "export/period_facts.h"
#include "export/period_report.h"
#include "figures/program.h"
#include "figures/share.h"
#include "figures/words.h"

namespace vk {

namespace {

constexpr size_t kWidth = 79;
constexpr std::string_view kIndent = "  ";  // of a wrapped line's continuation
constexpr size_t kNameWidth = 26;
// The figures' columns after the name: incoming, outgoing, duplicates,
// share and change ("+412 (+18 %)"), each right-aligned after a space.
constexpr size_t kFieldWidths[] = {9, 9, 7, 8, 15};
static_assert(kNameWidth + 9 + 9 + 7 + 8 + 15 + 5 == kWidth);

// What stands for a name cut to fit, at its end.
constexpr std::string_view kCut = "...";

// A name as the text to post shows it: each control byte (below space, and
// DEL) as a visible escape (^A for 01, ^? for DEL), never raw, for it could
// end a line, move the cursor or start a kludge line in the echo; cut to at
// most `width` bytes, and so columns, with kCut at its end, at a
// character's bound.
std::string Shown(std::string_view name, size_t width = kWidth) {
  std::string shown;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      shown += '^';
      shown += static_cast<char>(byte == 0x7f ? '?' : byte + 0x40);
    } else {
      shown += c;
    }
  }
  if (shown.size() <= width) return shown;
  size_t cut = width > kCut.size() ? width - kCut.size() : 0;
  while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xc0) == 0x80) --cut;  // not inside a character
  return shown.substr(0, cut).append(kCut.substr(0, std::min(width, kCut.size())));
}

std::string RightAligned(std::string_view text, size_t width) {
  std::string out(text.size() < width ? width - text.size() : 0, ' ');
  return out.append(text);
}

class Text {
 public:
  void Line(std::string_view line = {}) { text_.append(line).append("\r\n"); }
  // `line` wrapped at its spaces, the lines after the first indented: a
  // word longer than a line stands alone, cut to fit.
  void Words(std::string_view line) {
    const std::vector<std::string> lines = WrapWords("", SplitAtSpaces(line), kWidth, kIndent);
    for (size_t k = 0; k < lines.size(); ++k) {
      const size_t indent = k == 0 ? 0 : kIndent.size();
      Line(lines[k].substr(0, indent) + Shown(std::string_view(lines[k]).substr(indent), kWidth - indent));
    }
  }
  // `head` then the items, comma-separated, wrapped under the head's indent.
  void Wrapped(const std::string& head, const std::vector<std::string>& items) {
    std::vector<std::string> listed;
    for (size_t i = 0; i < items.size(); ++i) listed.push_back(items[i] + (i + 1 < items.size() ? "," : ""));
    for (const std::string& line : WrapWords(head + " ", {listed.begin(), listed.end()}, kWidth, kIndent)) Line(line);
  }
  // A row of the echo table, the name as Shown(); a name too long for its
  // column stands alone, cut to the line, and so does one beside figures
  // too wide for theirs, which then end where the line ends.
  void Row(std::string_view name, const std::string (&fields)[5]) {
    std::string figures;
    for (int k = 0; k < 5; ++k) figures.append(" ").append(RightAligned(fields[k], kFieldWidths[k]));
    std::string shown = Shown(name);
    if (shown.size() > kNameWidth || kNameWidth + figures.size() > kWidth) {
      Line(shown);
      shown.clear();
    }
    Line(RightAligned(figures, kWidth - shown.size()).insert(0, shown));
  }
  std::string& str() { return text_; }

 private:
  std::string text_;
};

}  // namespace

std::string PeriodReportText(const Figures& figures) {
  const PeriodContext& period = *figures.period;
  Text text;
  text.Words(TitleOf(figures));
  // A range names itself in its days; week and month say which they are.
  const bool named = period.name.find("..") == std::string::npos;
  text.Words("Echomail from " + IsoDate(figures.first_day) + " to " + IsoDate(figures.last_day) +
             (named ? " (" + period.name + ")" : std::string()) + ": " + std::to_string(DaysRecorded(figures)) +
             " of " + Plural(static_cast<int64_t>(figures.days.size()), "day", "days") + " recorded");
  if (const std::vector<std::string> missing = MissingDayRuns(figures.days); !missing.empty()) {
    text.Wrapped("Missing days:", missing);
  }
  if (const std::vector<std::string> partial = PartialDayRuns(figures.days); !partial.empty()) {
    text.Wrapped("Partial days:", partial);
  }
  text.Words("Change: " + ChangeNote(figures));
  text.Line("Share: of the period's messages, incoming and outgoing together");
  text.Line();
  text.Row("Echo", {"Incoming", "Outgoing", "Dupes", "Share", "Change"});
  text.Row(std::string(kNameWidth, '-'),
           {std::string(kFieldWidths[0], '-'), std::string(kFieldWidths[1], '-'), std::string(kFieldWidths[2], '-'),
            std::string(kFieldWidths[3], '-'), std::string(kFieldWidths[4], '-')});
  const std::vector<EchoRow> rows = Rows(figures);
  const int64_t traffic = Traffic(figures.totals);
  const size_t shown = period.top > 0 ? std::min(period.top, rows.size()) : rows.size();
  for (size_t r = 0; r < shown; ++r) {
    const EchoFigures& e = *rows[r].echo;
    text.Row(e.name, {std::to_string(e.incoming), std::to_string(e.outgoing), std::to_string(e.duplicates),
                      SharePercent(e.traffic(), traffic), ChangeText(e.traffic(), rows[r].before)});
  }
  if (rows.empty()) text.Line("No echo had traffic.");
  if (shown < rows.size()) {
    const size_t more = rows.size() - shown;
    text.Line("and " + Plural(static_cast<int64_t>(more), "more echo", "more echoes"));
  }
  text.Row("Total", {std::to_string(figures.totals.incoming), std::to_string(figures.totals.outgoing),
                     std::to_string(figures.totals.duplicates), SharePercent(traffic, traffic),
                     ChangeText(traffic, TrafficBeforeOf(period))});
  text.Line();
  if (const DayOfFigures* busiest = BusiestDay(figures)) {
    text.Line("Busiest day: " + IsoDate(busiest->date) + ", " + std::to_string(Traffic(busiest->totals)) +
              " messages (" + std::to_string(busiest->totals.incoming) + " incoming, " +
              std::to_string(busiest->totals.outgoing) + " outgoing)");
  }
  text.Line("Unknown inbound files: " + std::to_string(figures.totals.unknown_files));
  text.Line();
  const std::vector<EchoSpan>& spans = SpansOf(figures);
  if (figures.history_begins_before()) {
    const std::vector<const EchoSpan*> fresh = NewEchoes(spans, figures.first_day);
    text.Line("New echoes, first seen in the period: " +
              (fresh.empty() ? std::string("none") : std::to_string(fresh.size())));
    for (const EchoSpan* span : fresh) text.Line("  " + Shown(span->name, kWidth - 2));
  } else {
    text.Line("New echoes, first seen in the period: n/a, the history begins in it");
  }
  const std::vector<const EchoSpan*> quiet = QuietEchoes(spans, figures.last_day, period.quiet_days);
  text.Line("Quiet echoes, traffic before but none in the last " + Plural(period.quiet_days, "day", "days") + ": " +
            (quiet.empty() ? std::string("none") : std::to_string(quiet.size())));
  for (const EchoSpan* span : quiet) {
    const std::string last = "last " + IsoDate(span->last);
    std::string line = "  " + Shown(span->name, kWidth - 3 - last.size());
    line += line.size() + 1 + last.size() <= kWidth ? std::string(kWidth - line.size() - last.size(), ' ') : " ";
    text.Line(line + last);
  }
  text.Line();
  text.Line(std::string("Made by ") + PROG + " " + VER + " on " + IsoDate(figures.generated.date) + ".");
  return std::move(text.str());
}

Status WritePeriodText(const Figures& figures, const OutputTarget& target) {
  return target.Replace([&](const PieceSink& sink) { sink(PeriodReportText(figures)); });
}

}  // namespace vk
