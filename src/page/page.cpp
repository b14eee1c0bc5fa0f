#include "page/page.h"

#include <algorithm>
#include <map>
#include <set>

#include "history/history.h"
#include "page/charts.h"
#include "page/html_text.h"
#include "page/style.h"
#include "figures/program.h"
#include "figures/share.h"

namespace vk {

namespace {

constexpr size_t kBusiest = 25;      // echoes in the bar chart
constexpr int kHistoryDays = 30;  // calendar days of the history shown, and the days that make an echo quiet
constexpr size_t kPiece = 256 << 10;  // the page goes out a piece this size at a time

// The style sheet (page/style.css) and its hash, made when the program is
// built: the page's content security policy names the sheet by that hash,
// so nothing else may style the page, and nothing at all may run or be
// fetched. Colours for dark mode come from the reader's preference.
// The page text, given on a piece at a time.
class Page {
 public:
  explicit Page(const PieceSink& write) : write_(write) {}
  std::string& text() {
    if (text_.size() >= kPiece) Flush();
    return text_;
  }
  Page& operator<<(std::string_view raw) {
    text() += raw;
    return *this;
  }
  // Text from the log, escaped.
  Page& Escaped(std::string_view text) {
    AppendHtmlText(this->text(), text);
    return *this;
  }
  void Flush() {
    write_(text_);
    text_.clear();
  }

 private:
  const PieceSink& write_;
  std::string text_;
};

// The document's head: the style sheet alone is allowed, by its hash.
void WriteHead(Page& page, std::string_view title, const std::string& first, const std::string& last) {
  page << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
          "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'sha256-"
       << kStyleSha256Base64 << "'\">\n<title>";
  page.Escaped(title);
  page << ": echomail from " << first << " to " << last << "</title>\n<style>" << kStyle << "</style>\n</head>\n<body>\n";
}

void WriteFoot(Page& page) {
  page << "</main>\n<footer>\n<p>Made by " << PROG << " " << VER << ".</p>\n</footer>\n</body>\n</html>\n";
  page.Flush();
}

void WriteHeader(Page& page, const Figures& figures, std::string_view title, const std::string& first,
                 const std::string& last) {
  page << "<header>\n<h1>";
  page.Escaped(title);
  page << "</h1>\n<p class=\"period\">Echomail traffic from <time datetime=\"" << first << "\">" << first
       << "</time> to <time datetime=\"" << last << "\">" << last << "</time>. Made <time datetime=\""
       << IsoDateTime(figures.generated) << "\">" << IsoDate(figures.generated.date) << " "
       << IsoDateTime(figures.generated).substr(11) << "</time>.</p>\n";
  if (!figures.session_found) {
    page << "<p class=\"note\">No session of " << IsoDate(figures.first_day)
         << " was found in the log: nothing was counted. This is not a quiet day.</p>\n";
  }
  if (!figures.complete) {
    page << "<p class=\"note\">This run did not complete: a step reported a failure (status 1). The figures may be "
            "short.</p>\n";
  }
  page << "<ul class=\"totals\">\n";
  const std::pair<const char*, int64_t> totals[] = {{"Incoming", figures.totals.incoming},
                                                    {"Outgoing", figures.totals.outgoing},
                                                    {"Duplicates", figures.totals.duplicates},
                                                    {"Unknown files", figures.totals.unknown_files}};
  for (const auto& [what, count] : totals) {
    page << "<li>" << what << " <b>" << std::to_string(count) << "</b></li>\n";
  }
  page << "</ul>\n</header>\n";
}

constexpr std::string_view kKey =
    "<p class=\"key\" aria-hidden=\"true\"><span class=\"in\">&#9632;</span> incoming <span class=\"out\">&#9632;"
    "</span> outgoing <span class=\"dupes\">&#9632;</span> duplicates</p>\n";

void WriteBusiest(Page& page, const std::vector<const EchoFigures*>& order) {
  page << "<section aria-labelledby=\"busiest\">\n<h2 id=\"busiest\">Busiest echoes</h2>\n";
  if (order.empty()) {
    page << "<p>No echo had traffic.</p>\n</section>\n";
    return;
  }
  std::vector<ChartBar> bars;
  for (size_t i = 0; i < order.size() && i < kBusiest; ++i) {
    bars.push_back(ChartBar{order[i]->name, order[i]->incoming, order[i]->outgoing, order[i]->duplicates});
  }
  page << kKey;
  AppendBarChart(page.text(),
                 "The " + std::to_string(bars.size()) + " busiest echoes by incoming and outgoing messages", bars);
  if (order.size() > bars.size()) {
    const size_t more = order.size() - bars.size();
    page << "<p class=\"more\">and " << std::to_string(more) << (more == 1 ? " more echo" : " more echoes")
         << ", in the table below.</p>\n";
  }
  page << "</section>\n";
}

// A column per day, a day without a record as a gap.
std::vector<ChartBar> DayColumns(const std::vector<DayOfFigures>& days) {
  std::vector<ChartBar> columns;
  for (const DayOfFigures& day : days) {
    columns.push_back(ChartBar{IsoDate(day.date), day.totals.incoming, day.totals.outgoing, day.totals.duplicates,
                               !day.recorded});
  }
  return columns;
}

// The days the history lacks, for a note: "2026-11-14, 2026-11-15".
std::string MissingDays(const std::vector<DayOfFigures>& days) {
  std::string missing;
  for (const DayOfFigures& day : days) {
    if (!day.recorded) missing += (missing.empty() ? "" : ", ") + IsoDate(day.date);
  }
  return missing;
}

// An echo's line before its figures are put in: 0 on each recorded day,
// none on a day the history lacks.
std::vector<std::optional<int64_t>> QuietLine(const std::vector<DayOfFigures>& days) {
  std::vector<std::optional<int64_t>> line;
  for (const DayOfFigures& day : days) line.push_back(day.recorded ? std::optional<int64_t>(0) : std::nullopt);
  return line;
}

void WriteDays(Page& page, const Figures& figures) {
  if (figures.days.size() < 2) return;
  page << "<section aria-labelledby=\"days\">\n<h2 id=\"days\">Each day</h2>\n" << kKey;
  AppendColumnChart(page.text(), "Messages of each day of the period", DayColumns(figures.days));
  page << "</section>\n";
}

void WriteHistoryChart(Page& page, const HistoryView& history) {
  const std::string days = std::to_string(history.recent.size());
  page << "<section aria-labelledby=\"recorded\">\n<h2 id=\"recorded\">The last " << days << " days</h2>\n" << kKey;
  AppendColumnChart(page.text(), "Messages of each of the last " + days + " days in the history",
                    DayColumns(history.recent));
  if (const std::string missing = MissingDays(history.recent); !missing.empty()) {
    page << "<p class=\"more\">Not in the history: " << missing << ".</p>\n";
  }
  page << "</section>\n";
}

// Each echo's incoming and outgoing messages on each day of the window, by
// name; none for a day the history lacks.
std::map<std::string, std::vector<std::optional<int64_t>>> EchoLines(const HistoryView& history) {
  const std::vector<std::optional<int64_t>> quiet = QuietLine(history.recent);
  std::map<std::string, std::vector<std::optional<int64_t>>> lines;
  for (size_t d = 0; d < history.recent.size(); ++d) {
    for (const EchoFigures& e : history.recent[d].echoes) {
      auto [line, added] = lines.try_emplace(e.name, quiet);
      line->second[d] = e.traffic();
    }
  }
  return lines;
}

void WriteTable(Page& page, const Figures& figures, const std::vector<const EchoFigures*>& order,
                const HistoryView* history) {
  page << "<section aria-labelledby=\"every\">\n<h2 id=\"every\">Every echo</h2>\n<div class=\"scroll\">\n<table>\n"
          "<thead><tr><th scope=\"col\">Echo</th><th scope=\"col\">Incoming</th><th scope=\"col\">Share</th>"
          "<th scope=\"col\">Outgoing</th><th scope=\"col\">Share</th><th scope=\"col\">Duplicates</th>";
  std::map<std::string, std::vector<std::optional<int64_t>>> lines;
  std::vector<std::optional<int64_t>> none;
  if (history) {
    page << "<th scope=\"col\">Last " << std::to_string(history->recent.size()) << " days</th>";
    lines = EchoLines(*history);
    none = QuietLine(history->recent);
  }
  page << "</tr></thead>\n<tbody>\n";
  if (order.empty()) page << "<tr><td colspan=\"" << (history ? "7" : "6") << "\">No echo had traffic.</td></tr>\n";
  for (const EchoFigures* e : order) {
    page << "<tr><td>";
    page.Escaped(e->name);
    page << "</td><td>" << std::to_string(e->incoming) << "</td><td>" << SharePercent(e->incoming, figures.totals.incoming)
         << "</td><td>" << std::to_string(e->outgoing) << "</td><td>" << SharePercent(e->outgoing, figures.totals.outgoing)
         << "</td><td>" << std::to_string(e->duplicates) << "</td>";
    if (history) {
      const auto line = lines.find(e->name);
      const std::vector<std::optional<int64_t>>& values = line == lines.end() ? none : line->second;
      int64_t sum = 0;
      for (std::optional<int64_t> value : values) sum += value.value_or(0);
      page << "<td>";
      AppendSparkline(page.text(),
                      e->name + ": " + std::to_string(sum) + " messages in the last " + std::to_string(values.size()) +
                          " days",
                      values);
      page << "</td>";
    }
    page << "</tr>\n";
  }
  page << "</tbody>\n</table>\n</div>\n</section>\n";
}

void WriteEchoList(Page& page, const std::vector<const EchoSpan*>& spans, bool with_last) {
  page << "<ul class=\"echoes\">\n";
  for (const EchoSpan* span : spans) {
    page << "<li>";
    page.Escaped(span->name);
    if (with_last) {
      const std::string last = IsoDate(span->last);
      page << " <span class=\"more\">(last <time datetime=\"" << last << "\">" << last << "</time>)</span>";
    }
    page << "</li>\n";
  }
  page << "</ul>\n";
}

// The quiet echoes (traffic before, none in the `quiet_days` days up to
// the figures' last day) and the new ones (first seen in the figures'
// days), by the period report's rule. An echo of the figures that the
// history lacks (a run it could not record) is new too. No echo is new
// when the history begins in the figures' days.
void WriteQuietAndNew(Page& page, const std::vector<EchoSpan>& spans, const Figures& figures, int quiet_days,
                      bool history_begins_before) {
  const std::vector<const EchoSpan*> quiet = QuietEchoes(spans, figures.last_day, quiet_days);
  std::vector<const EchoSpan*> fresh = NewEchoes(spans, figures.first_day);
  std::set<std::string_view> known;
  for (const EchoSpan& span : spans) known.insert(span.name);
  std::vector<EchoSpan> unrecorded;
  for (const EchoFigures& e : figures.echoes) {
    if (e.traffic() + e.duplicates > 0 && !known.count(e.name)) {
      unrecorded.push_back(EchoSpan{e.name, figures.first_day, figures.last_day});
    }
  }
  for (const EchoSpan& span : unrecorded) fresh.push_back(&span);
  std::sort(fresh.begin(), fresh.end(), [](const EchoSpan* a, const EchoSpan* b) { return a->name < b->name; });
  const std::string days = std::to_string(quiet_days) + (quiet_days == 1 ? " day" : " days");
  page << "<section aria-labelledby=\"quiet\">\n<h2 id=\"quiet\">Quiet echoes</h2>\n";
  if (quiet.empty()) {
    page << "<p>Every echo of the history had traffic in the last " << days << ".</p>\n";
  } else {
    page << "<p>Traffic in the history, none in the last " << days << ":</p>\n";
    WriteEchoList(page, quiet, true);
  }
  page << "</section>\n<section aria-labelledby=\"new\">\n<h2 id=\"new\">New echoes</h2>\n";
  if (!history_begins_before) {
    page << "<p>The history begins in this period: no echo can be told new yet.</p>\n";
  } else if (fresh.empty()) {
    page << "<p>No echo was first seen in this period.</p>\n";
  } else {
    page << "<p>First seen in this period:</p>\n";
    WriteEchoList(page, fresh, false);
  }
  page << "</section>\n";
}

}  // namespace

void WriteHtml(const Figures& figures, const std::string& history_path, const PieceSink& write) {
  const std::string first = IsoDate(figures.first_day);
  const std::string last = IsoDate(figures.last_day);
  const std::string_view title = figures.bbs.empty() ? "Echomail traffic" : std::string_view(figures.bbs);
  std::string history_problem;
  std::optional<HistoryView> history;
  if (!history_path.empty()) history = ReadHistory(history_path, figures.last_day, kHistoryDays, history_problem);
  // The history's parts are shown once it has recorded a day.
  const HistoryView* recorded = history && !history->recent.empty() ? &*history : nullptr;

  Page page(write);
  WriteHead(page, title, first, last);
  WriteHeader(page, figures, title, first, last);
  page << "<main>\n";
  const std::vector<const EchoFigures*> order = ByTraffic(figures.echoes);
  WriteBusiest(page, order);
  WriteDays(page, figures);
  if (!history_problem.empty()) {
    page << "<p class=\"note\">The history could not be read: ";
    page.Escaped(history_problem);
    page << ".</p>\n";
  }
  if (recorded) WriteHistoryChart(page, *recorded);
  WriteTable(page, figures, order, recorded);
  if (recorded) {
    const bool begins_before = std::any_of(recorded->spans.begin(), recorded->spans.end(), [&](const EchoSpan& span) {
      return DaysFromCivil(span.first) < DaysFromCivil(figures.first_day);
    });
    WriteQuietAndNew(page, recorded->spans, figures, kHistoryDays, begins_before);
  }
  WriteFoot(page);
}

std::optional<std::string> WriteHtmlPage(const Figures& figures, const OutputTarget& target) {
  return target.Replace([&](const PieceSink& sink) { WriteHtml(figures, target.history_path, sink); });
}

namespace {

void WritePeriodHeader(Page& page, const PeriodFigures& period, std::string_view title) {
  const Figures& figures = period.figures;
  const std::string first = IsoDate(figures.first_day), last = IsoDate(figures.last_day);
  page << "<header>\n<h1>";
  page.Escaped(title);
  page << "</h1>\n<p class=\"period\">Echomail from <time datetime=\"" << first << "\">" << first
       << "</time> to <time datetime=\"" << last << "\">" << last << "</time> (";
  page.Escaped(period.name);
  page << "): " << std::to_string(DaysRecorded(figures)) << " of " << std::to_string(figures.days.size())
       << " days recorded. Made <time datetime=\"" << IsoDateTime(figures.generated) << "\">"
       << IsoDate(figures.generated.date) << "</time>.</p>\n";
  if (const std::string missing = MissingDays(figures.days); !missing.empty()) {
    page << "<p class=\"note\">Not in the history: " << missing << ".</p>\n";
  }
  const bool compared = period.before_is_whole();
  const std::pair<const char*, int64_t> totals[] = {{"Incoming", figures.totals.incoming},
                                                    {"Outgoing", figures.totals.outgoing},
                                                    {"Duplicates", figures.totals.duplicates},
                                                    {"Unknown files", figures.totals.unknown_files}};
  const int64_t before[] = {period.before_totals.incoming, period.before_totals.outgoing,
                            period.before_totals.duplicates, period.before_totals.unknown_files};
  page << "<ul class=\"totals\">\n";
  for (size_t k = 0; k < 4; ++k) {
    page << "<li>" << totals[k].first << " <b>" << std::to_string(totals[k].second) << "</b>";
    if (compared) page << "<span class=\"change\">" << SignedText(totals[k].second - before[k]) << " on the period before</span>";
    page << "</li>\n";
  }
  page << "</ul>\n</header>\n";
}

void WritePeriodTable(Page& page, const PeriodFigures& period, const std::vector<const EchoFigures*>& order) {
  const Figures& figures = period.figures;
  const TrafficBefore before(period);
  page << "<section aria-labelledby=\"every\">\n<h2 id=\"every\">Every echo</h2>\n<div class=\"scroll\">\n<table>\n"
          "<thead><tr><th scope=\"col\">Echo</th><th scope=\"col\">Incoming</th><th scope=\"col\">Outgoing</th>"
          "<th scope=\"col\">Duplicates</th><th scope=\"col\">Share</th><th scope=\"col\">Change</th></tr></thead>\n"
          "<tbody>\n";
  if (order.empty()) page << "<tr><td colspan=\"6\">No echo had traffic.</td></tr>\n";
  const int64_t traffic = figures.totals.incoming + figures.totals.outgoing;
  for (const EchoFigures* e : order) {
    page << "<tr><td>";
    page.Escaped(e->name);
    page << "</td><td>" << std::to_string(e->incoming) << "</td><td>" << std::to_string(e->outgoing) << "</td><td>"
         << std::to_string(e->duplicates) << "</td><td>" << SharePercent(e->traffic(), traffic) << "</td><td>"
         << ChangeText(e->traffic(), before.Of(e->name)) << "</td></tr>\n";
  }
  page << "</tbody>\n</table>\n</div>\n</section>\n";
}

}  // namespace

void WritePeriodHtml(const PeriodFigures& period, const PieceSink& write) {
  const Figures& figures = period.figures;
  const std::string_view title = figures.bbs.empty() ? "Echomail traffic" : std::string_view(figures.bbs);
  Page page(write);
  WriteHead(page, title, IsoDate(figures.first_day), IsoDate(figures.last_day));
  WritePeriodHeader(page, period, title);
  page << "<main>\n";
  std::vector<const EchoFigures*> order = ByTraffic(figures.echoes);
  WriteBusiest(page, order);
  WriteDays(page, figures);
  WritePeriodTable(page, period, order);
  WriteQuietAndNew(page, period.spans, figures, period.quiet_days, period.history_begins_before());
  WriteFoot(page);
}

std::optional<std::string> WritePeriodPage(const PeriodFigures& period, const OutputTarget& target) {
  return target.Replace([&](const PieceSink& sink) { WritePeriodHtml(period, sink); });
}

}  // namespace vk
