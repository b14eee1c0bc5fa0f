#include "export/period_report.h"

#include <algorithm>

#include "calendar/period.h"
#include "export/export.h"
#include "export/json_fields.h"
#include "export/json_writer.h"
#include "figures/program.h"
#include "figures/share.h"

namespace vk {

namespace {

constexpr size_t kWidth = 79;
constexpr size_t kNameWidth = 26;
// The figures' columns after the name: incoming, outgoing, duplicates,
// share and change ("+412 (+18 %)"), each right-aligned after a space.
constexpr size_t kFieldWidths[] = {9, 9, 7, 8, 15};
// The last 5 is the space before each of the five columns: 26 + 48 + 5 = 79. The widths are
// written out again here, so change them together with kFieldWidths.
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
  // The test keeps the subtraction from wrapping round when the text is wider than its column;
  // such text comes back uncut.
  std::string out(text.size() < width ? width - text.size() : 0, ' ');
  return out.append(text);
}

// What the report and the JSON say of each echo, busiest first.
struct EchoRow {
  const EchoFigures* echo;
  std::optional<int64_t> before;  // its traffic in the period before; none when no day of it was recorded
};

// Each echo's first and last day, as the history's window holds them.
const std::vector<EchoSpan>& SpansOf(const PeriodFigures& period) {
  // Static because a reference is returned: without a history the caller still reads an empty list
  // that outlives the call.
  static const std::vector<EchoSpan> kNone;
  return period.figures.history ? period.figures.history->spans : kNone;
}

std::vector<EchoRow> Rows(const PeriodFigures& period) {
  const TrafficBefore before(period);
  std::vector<EchoRow> rows;
  for (const EchoFigures* e : ByTraffic(period.figures.echoes)) {
    // An echo with duplicates alone keeps its row; one with neither traffic nor duplicates is
    // dropped, so the rows can be fewer than the echoes.
    if (e->traffic() + e->duplicates > 0) rows.push_back(EchoRow{e, before.Of(e->name)});
  }
  return rows;
}

int64_t Traffic(const Totals& totals) { return totals.incoming + totals.outgoing; }

// The recorded day with the most traffic, the earliest of equals.
const DayOfFigures* BusiestDay(const Figures& figures) {
  const DayOfFigures* busiest = nullptr;
  for (const DayOfFigures& day : figures.days) {
    // The first recorded day is taken even with traffic 0, so null means that no day was recorded.
    // With traffic 5, 9, 9 the second day stays, as 9 > 9 is false.
    if (day.recorded && (!busiest || Traffic(day.totals) > Traffic(busiest->totals))) busiest = &day;
  }
  return busiest;
}

// The total's traffic in the period before, when that period is whole.
std::optional<int64_t> TrafficBeforeOf(const PeriodFigures& period) {
  // No value differs from 0 here: 0 is a whole period without traffic, no value a period that
  // cannot be compared.
  if (!period.before_is_whole()) return std::nullopt;
  return Traffic(period.before_totals);
}

class Text {
 public:
  void Line(std::string_view line = {}) { text_.append(line).append("\r\n"); }
  // `line` wrapped at its spaces, the lines after the first indented: a
  // word longer than a line stands alone, cut to fit.
  void Words(std::string_view line) {
    std::string indent;
    while (line.size() + indent.size() > kWidth) {
      size_t cut = line.rfind(' ', kWidth - indent.size());
      if (cut == std::string_view::npos || cut == 0) cut = line.find(' ');
      if (cut == std::string_view::npos) break;
      Line(indent + Shown(line.substr(0, cut), kWidth - indent.size()));
      line.remove_prefix(cut + 1);
      indent = "  ";
    }
    Line(indent + Shown(line, kWidth - indent.size()));
  }
  // `head` then the items, comma-separated, wrapped under the head's indent.
  void Wrapped(std::string head, const std::vector<std::string>& items) {
    std::string line = std::move(head);
    for (size_t i = 0; i < items.size(); ++i) {
      const std::string item = items[i] + (i + 1 < items.size() ? "," : "");
      if (line.size() + 1 + item.size() > kWidth && line.find_first_not_of(' ') != std::string::npos) {
        Line(line);
        line = "  " + item;
      } else {
        line += " " + item;
      }
    }
    Line(line);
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

std::string PeriodReportText(const PeriodFigures& period) {
  const Figures& figures = period.figures;
  Text text;
  text.Words(TitleOf(figures));
  // A range names itself in its days; week and month say which they are.
  const bool named = period.name.find("..") == std::string::npos;
  text.Words("Echomail from " + IsoDate(figures.first_day) + " to " + IsoDate(figures.last_day) +
             (named ? " (" + period.name + ")" : std::string()) + ": " + std::to_string(DaysRecorded(figures)) +
             " of " + std::to_string(figures.days.size()) +
             (figures.days.size() == 1 ? " day recorded" : " days recorded"));
  if (const std::vector<std::string> missing = MissingDayRuns(figures.days); !missing.empty()) {
    text.Wrapped("Missing days:", missing);
  }
  if (const std::vector<std::string> partial = PartialDayRuns(figures.days); !partial.empty()) {
    text.Wrapped("Partial days:", partial);
  }
  text.Words("Change: " + ChangeNote(period));
  text.Line("Share: of the period's messages, incoming and outgoing together");
  text.Line();
  text.Row("Echo", {"Incoming", "Outgoing", "Dupes", "Share", "Change"});
  text.Row(std::string(kNameWidth, '-'), {std::string(kFieldWidths[0], '-'), std::string(kFieldWidths[1], '-'),
                                          std::string(kFieldWidths[2], '-'), std::string(kFieldWidths[3], '-'),
                                          std::string(kFieldWidths[4], '-')});
  const std::vector<EchoRow> rows = Rows(period);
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
    text.Line("and " + std::to_string(more) + (more == 1 ? " more echo" : " more echoes"));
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
  const std::vector<EchoSpan>& spans = SpansOf(period);
  if (period.history_begins_before()) {
    const std::vector<const EchoSpan*> fresh = NewEchoes(spans, figures.first_day);
    text.Line("New echoes, first seen in the period: " +
              (fresh.empty() ? std::string("none") : std::to_string(fresh.size())));
    for (const EchoSpan* span : fresh) text.Line("  " + Shown(span->name, kWidth - 2));
  } else {
    text.Line("New echoes, first seen in the period: n/a, the history begins in it");
  }
  const std::vector<const EchoSpan*> quiet = QuietEchoes(spans, figures.last_day, period.quiet_days);
  text.Line("Quiet echoes, traffic before but none in the last " + std::to_string(period.quiet_days) +
            (period.quiet_days == 1 ? " day: " : " days: ") +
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

namespace {

// The totals as an object of their own.
void WriteTotals(JsonWriter& json, const Totals& totals) {
  json.BeginObject();
  WriteCounts(json, totals);
  json.EndObject();
}

// The key has to be written before the call; null gives it a value when there is no number, so the
// key is there either way.
void OptionalNumber(JsonWriter& json, std::optional<int64_t> value) {
  if (value) {
    json.Number(*value);
  } else {
    json.Null();
  }
}

// "change" and "change_percent": the traffic's change against `before`
// and its per cent of it; null when the period before is not whole, or
// (the per cent) when it had no traffic.
void WriteChange(JsonWriter& json, int64_t now, std::optional<int64_t> before) {
  json.Key("change");
  OptionalNumber(json, before ? std::optional<int64_t>(now - *before) : std::nullopt);
  json.Key("change_percent");
  OptionalNumber(json, before ? ChangePercent(now, *before) : std::nullopt);
}

void WritePeriod(const PeriodFigures& period, JsonWriter& json) {
  const Figures& figures = period.figures;
  json.BeginObject();
  json.Key("bbs");
  json.String(figures.bbs);
  json.Key("period");
  json.String(period.name);
  json.Key("first_day");
  json.String(IsoDate(figures.first_day));
  json.Key("last_day");
  json.String(IsoDate(figures.last_day));
  json.Key("generated");
  json.String(IsoDateTime(figures.generated));
  json.Key("calendar_days");
  json.Number(static_cast<int64_t>(figures.days.size()));
  json.Key("days_recorded");
  json.Number(DaysRecorded(figures));
  json.Key("totals");
  WriteTotals(json, figures.totals);
  json.Key("history_begins");
  // Null covers two cases: no history at all, and a history without a first day.
  if (figures.history && figures.history->begins) {
    json.String(IsoDate(*figures.history->begins));
  } else {
    json.Null();
  }
  // The period before is described even when it is not whole, so a reader can see from its day
  // counts why the total's change is null.
  json.Key("before");
  json.BeginObject();
  json.Key("name");
  json.String(period.before_name);
  json.Key("first_day");
  json.String(IsoDate(period.before_first));
  json.Key("last_day");
  json.String(IsoDate(period.before_last));
  json.Key("calendar_days");
  json.Number(period.before_calendar_days());
  json.Key("days_recorded");
  json.Number(period.before_days_recorded);
  json.Key("days_partial");
  json.Number(period.before_days_partial);
  json.Key("whole");
  json.Bool(period.before_is_whole());
  json.Key("totals");
  WriteTotals(json, period.before_totals);
  json.EndObject();
  WriteChange(json, Traffic(figures.totals), TrafficBeforeOf(period));
  json.Key("change_note");
  json.String(ChangeNote(period));
  json.Key("echoes");
  json.BeginArray();
  // `top` does not apply here: the JSON lists all the rows, which the text report may cut short.
  for (const EchoRow& row : Rows(period)) {
    json.BeginObject();
    WriteEchoKeys(json, *row.echo);
    json.Key("before");
    OptionalNumber(json, row.before);
    WriteChange(json, row.echo->traffic(), row.before);
    json.EndObject();
  }
  json.EndArray();
  json.Key("busiest_day");
  if (const DayOfFigures* busiest = BusiestDay(figures)) {
    json.String(IsoDate(busiest->date));
  } else {
    json.Null();
  }
  json.Key("new_echoes");
  // An empty array and null differ for the reader: the first means that no echo is new.
  if (period.history_begins_before()) {
    json.BeginArray();
    for (const EchoSpan* span : NewEchoes(SpansOf(period), figures.first_day)) json.String(span->name);
    json.EndArray();
  } else {
    json.Null();  // the history begins in the period: no echo can be told new
  }
  json.Key("quiet_days");
  json.Number(period.quiet_days);
  json.Key("quiet_echoes");
  json.BeginArray();
  for (const EchoSpan* span : QuietEchoes(SpansOf(period), figures.last_day, period.quiet_days)) {
    json.BeginObject();
    json.Key("name");
    json.String(span->name);
    json.Key("last_day");
    json.String(IsoDate(span->last));
    json.EndObject();
  }
  json.EndArray();
  json.Key("days");
  json.BeginArray();
  // Days without a record are listed too; "recorded" tells them from recorded days without
  // traffic.
  for (const DayOfFigures& day : figures.days) {
    json.BeginObject();
    json.Key("date");
    json.String(IsoDate(day.date));
    json.Key("recorded");
    json.Bool(day.recorded);
    json.Key("partial");
    json.Bool(day.partial);
    json.Key("sessions");
    json.Number(day.sessions);
    json.Key("totals");
    WriteTotals(json, day.totals);
    json.Key("echoes");
    WriteEchoes(json, day.echoes);
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
  json.Finish();
}

}  // namespace

std::string PeriodJson(const PeriodFigures& period) {
  JsonWriter json;
  WritePeriod(period, json);
  return std::move(json.text());
}

std::optional<std::string> WritePeriodText(const PeriodFigures& period, const OutputTarget& target) {
  // The report is built whole and given to the sink as one piece, unlike the JSON, which goes out
  // while it is being written.
  return target.Replace([&](const PieceSink& sink) { sink(PeriodReportText(period)); });
}

std::optional<std::string> WritePeriodJson(const PeriodFigures& period, const OutputTarget& target) {
  return target.Replace([&](const PieceSink& sink) {
    JsonWriter json(sink);
    WritePeriod(period, json);
  });
}

std::optional<std::string> WritePeriodCsv(const PeriodFigures& period, const OutputTarget& target) {
  std::vector<const DayOfFigures*> days;
  // Partial days go in as well, where the nightly days CSV leaves them out. A day without echoes
  // adds no line.
  for (const DayOfFigures& day : period.figures.days) days.push_back(&day);
  return target.Replace([&](const PieceSink& sink) { DaysCsvExport(days, sink); });
}

}  // namespace vk
