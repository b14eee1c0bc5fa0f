/*
 * Builds one HTML document from a Figures value and hands it to a sink in pieces. WritePage drives
 * the work: head, header, then the busiest bars, the charts, the table and, once the history holds
 * a day, the quiet and new lists. All writers append to one shared Page, so the order of the calls
 * is the order of the markup. The echo order is computed once and serves both the bars and the
 * table. The period pointer, null for a nightly run, chooses between the two wordings and adds the
 * figures of change.
 */
#include "page/page.h"

#include <algorithm>
#include <map>
#include <set>

#include "calendar/period.h"
#include "figures/program.h"
#include "figures/share.h"
#include "figures/words.h"
#include "io/piece_buffer.h"
#include "page/charts.h"
#include "page/html_text.h"
#include "page/style.h"

namespace vk {

namespace {

constexpr size_t kBusiest = 25;  // echoes in the bar chart
// A chart of days labels every day up to this many, else its first and last.
constexpr size_t kDayLabels = 7;

// The page text, given on a piece at a time.
class Page {
 public:
  explicit Page(const PieceSink& write) : out_(write) {}
  // The buffer may be flushed before an append, not in the middle of one, so a chart written
  // through the returned reference stays in memory whole until a later call.
  std::string& text() {
    out_.FlushIfFull();
    return out_.text();
  }
  // Writes markup as it stands. Text that needs escaping goes through Escaped, or through HtmlText
  // before it gets here.
  Page& operator<<(std::string_view raw) {
    text() += raw;
    return *this;
  }
  // Text from the log, escaped.
  Page& Escaped(std::string_view text) {
    AppendHtmlText(this->text(), text);
    return *this;
  }
  void Flush() { out_.Flush(); }

 private:
  PieceBuffer out_;
};

// A date as the page writes it: a <time> that never breaks inside.
std::string Time(const std::string& date) { return "<time datetime=\"" + date + "\">" + date + "</time>"; }

// A run of days "A..B" as two <time>s.
std::string TimedRuns(const std::vector<std::string>& runs) {
  std::string text;
  for (const std::string& run : runs) {
    if (!text.empty()) text += ", ";
    // In "2024-03-01..2024-03-04" the dots are at 10, so the dates are substr(0, 10) and
    // substr(12). A run without dots is a single day.
    const size_t dots = run.find("..");
    text += dots == std::string::npos ? Time(run) : Time(run.substr(0, dots)) + ".." + Time(run.substr(dots + 2));
  }
  return text;
}

// The document's head: the style sheet alone is allowed, by its hash.
// The style sheet (page/style.css) and its hash are made when the program
// is built, so nothing else may style the page, and nothing at all may run
// or be fetched. Colours for dark mode come from the reader's preference.
void WriteHead(Page& page, const Figures& figures) {
  page << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
          "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'sha256-"
       << kStyleSha256Base64 << "'\">\n<title>";
  page.Escaped(TitleOf(figures));
  // The policy above carries the hash of kStyle, and a browser hashes all that stands between the
  // style tags. Even a newline added around kStyle there would change the hash, and the page would
  // lose its styling.
  page << ": echomail from " << IsoDate(figures.first_day) << " to " << IsoDate(figures.last_day)
       << "</title>\n<style>" << kStyle << "</style>\n</head>\n<body>\n";
}

// An echo's name, which the page may cut with an ellipsis: whole in its
// title.
void WriteName(Page& page, std::string_view name) {
  // The name goes out twice, as an attribute value and as element text. The same escaping serves
  // both because it covers quotes as well.
  page << "<span class=\"name\" title=\"";
  page.Escaped(name);
  page << "\">";
  page.Escaped(name);
  page << "</span>";
}

// `html` is not escaped here, so a caller must do that for free text, as WriteHeader does with the
// reason why the history was unreadable.
void WriteNote(Page& page, std::string_view html) { page << "<p class=\"note\">" << html << "</p>\n"; }

void WriteHeader(Page& page, const Figures& figures, const PeriodContext* period) {
  page << "<header>\n<h1>";
  page.Escaped(TitleOf(figures));
  page << "</h1>\n<p class=\"period\">Echomail traffic from " << Time(IsoDate(figures.first_day)) << " to "
       << Time(IsoDate(figures.last_day));
  if (period) {
    // A range names itself in its days; week and month say which they are.
    if (period->name.find("..") == std::string::npos) page << " (" << HtmlText(period->name) << ")";
    // figures.days has an entry for an unrecorded day too, so its size is the length of the period
    // and DaysRecorded gives the part that the history holds.
    page << ": " << std::to_string(DaysRecorded(figures)) << " of "
         << Plural(static_cast<int64_t>(figures.days.size()), "day", "days") << " recorded";
  }
  // The first 11 characters, the date and one separator, are cut off because the date already
  // stands in its own time element.
  page << ". Made " << Time(IsoDate(figures.generated.date)) << " at " << IsoDateTime(figures.generated).substr(11)
       << ".</p>\n";
  // Only a nightly run gets this note. For a period, the count of recorded days above and the
  // missing runs below say what is absent.
  if (!period && !figures.session_found) {
    WriteNote(page, "No session of " + IsoDate(figures.first_day) +
                        " was found in the log: nothing was counted. This is not a quiet day.");
  }
  if (!figures.complete) {
    WriteNote(page, "This run did not complete: a step reported a failure (status 1). The figures may be short.");
  }
  if (figures.history && !figures.history->unreadable.empty()) {
    WriteNote(page, "The history could not be read: " + HtmlText(figures.history->unreadable) + ".");
  }
  if (const std::vector<std::string> missing = MissingDayRuns(figures.days); !missing.empty()) {
    WriteNote(page, "Not in the history: " + TimedRuns(missing) + ".");
  }
  if (const std::vector<std::string> partial = PartialDayRuns(figures.days); !partial.empty()) {
    WriteNote(page, "Partial, not seen whole: " + TimedRuns(partial) + ".");
  }
  // Changes are shown only against an earlier period that is whole. Without a period, `before`
  // still has to refer to something, hence `none`; its values are not printed, as `compared` is
  // false then.
  const bool compared = period && period->before_is_whole();
  const Totals none;
  const Totals& before = period ? period->before_totals : none;
  struct Total {
    const char* what;
    int64_t now, before;
  };
  const Total totals[] = {{"Incoming", figures.totals.incoming, before.incoming},
                          {"Outgoing", figures.totals.outgoing, before.outgoing},
                          {"Duplicates", figures.totals.duplicates, before.duplicates},
                          {"Unknown files", figures.totals.unknown_files, before.unknown_files}};
  page << "<ul class=\"totals\">\n";
  for (const Total& total : totals) {
    page << "<li>" << total.what << " <b>" << std::to_string(total.now) << "</b>";
    if (compared) page << "<span class=\"change\">" << ChangeText(total.now, total.before) << "</span>";
    page << "</li>\n";
  }
  page << "</ul>\n";
  // This line stands for every period, even when `compared` is false and the totals above carry no
  // change.
  if (period) page << "<p class=\"more\">Change: " << HtmlText(ChangeNote(figures)) << ".</p>\n";
  page << "</header>\n";
}

void WriteBusiest(Page& page, const std::vector<const EchoFigures*>& order) {
  page << "<section aria-labelledby=\"busiest\">\n<h2 id=\"busiest\">Busiest echoes</h2>\n";
  if (order.empty()) {
    page << "<p>No echo had traffic.</p>\n</section>\n";
    return;
  }
  std::vector<ChartBar> bars;
  // `order` comes sorted by traffic, so its first kBusiest entries are the busiest. With 30
  // echoes, 25 bars are drawn and the note below counts the other 5.
  for (size_t i = 0; i < order.size() && i < kBusiest; ++i) {
    bars.push_back(ChartBar{order[i]->name, order[i]->incoming, order[i]->outgoing, order[i]->duplicates});
  }
  AppendBarChart(page.text(), "The " + std::to_string(bars.size()) + " busiest echoes, incoming and outgoing", bars);
  if (order.size() > bars.size()) {
    page << "<p class=\"more\">and " << Plural(static_cast<int64_t>(order.size() - bars.size()), "more echo", "more echoes")
         << ", in the table below.</p>\n";
  }
  page << "</section>\n";
}

ColumnState StateOf(const DayOfFigures& day) {
  // `recorded` is tested first, so an unrecorded day is kMissing whatever its partial flag holds.
  return !day.recorded ? ColumnState::kMissing : day.partial ? ColumnState::kPartial : ColumnState::kWhole;
}

std::vector<ChartColumn> DayColumns(const std::vector<DayOfFigures>& days) {
  std::vector<ChartColumn> columns;
  for (const DayOfFigures& day : days) {
    const std::string date = IsoDate(day.date);
    // substr(5) drops the year and its dash for the short label: "2024-03-05" becomes "03-05". The
    // whole date follows as the next field.
    columns.push_back(ChartColumn{date.substr(5), date, day.totals.incoming, day.totals.outgoing,
                                  day.totals.duplicates, StateOf(day)});
  }
  return columns;
}

// A month's days as its title and the list under the chart say them.
std::string MonthNote(const MonthOfFigures& month) {
  // With 29 of 31 days recorded and 2 partial, the text is "29 of 31 days recorded, 2 partial".
  std::string note = std::to_string(month.days_recorded) + " of " + Plural(month.calendar_days, "day", "days") + " recorded";
  if (month.days_partial > 0) note += ", " + std::to_string(month.days_partial) + " partial";
  return note;
}

std::vector<ChartColumn> MonthColumns(const std::vector<MonthOfFigures>& months, const Figures& figures,
                                      bool stress_the_figures) {
  std::vector<ChartColumn> columns;
  for (const MonthOfFigures& month : months) {
    const DateRange days = CalendarMonth(month.year, month.month);
    // A month without a recorded day is missing; one between that and whole() is partial.
    const ColumnState state = month.days_recorded == 0 ? ColumnState::kMissing
                              : month.whole()          ? ColumnState::kWhole
                                                       : ColumnState::kPartial;
    ChartColumn column{std::string(EnglishMonthName(month.month)).substr(0, 3), MonthText(month.year, month.month),
                       month.totals.incoming, month.totals.outgoing, month.totals.duplicates, state,
                       MonthNote(month)};
    // Stresses a month that shares at least one day with the figures, both ends included: figures
    // from 30 March to 5 April stress March and April. WriteCharts passes false for a nightly run,
    // so no month is stressed there.
    column.stressed = stress_the_figures && days.first <= figures.last_day && days.last >= figures.first_day;
    columns.push_back(std::move(column));
  }
  return columns;
}

// The days of a chart the history lacks or holds partial, under it.
void WriteDayNotes(Page& page, const std::vector<DayOfFigures>& days) {
  if (const std::vector<std::string> missing = MissingDayRuns(days); !missing.empty()) {
    page << "<p class=\"more\">Not in the history: " << TimedRuns(missing) << ".</p>\n";
  }
  if (const std::vector<std::string> partial = PartialDayRuns(days); !partial.empty()) {
    page << "<p class=\"more\">Partial, not seen whole: " << TimedRuns(partial) << ".</p>\n";
  }
}

void WriteCharts(Page& page, const Figures& figures, const PeriodContext* period) {
  const HistoryWindow* history = figures.history ? &*figures.history : nullptr;
  const bool days = figures.days.size() >= 2;
  const bool recent = history && !history->recent.empty();
  const bool months = history && !history->months.empty();
  // This return has to come before the wrapper is opened, or a page without charts would carry an
  // empty box.
  if (!days && !recent && !months) return;
  page << "<div class=\"charts\">\n";
  if (days) {
    page << "<section aria-labelledby=\"days\">\n<h2 id=\"days\">Each day</h2>\n";
    // No WriteDayNotes call follows this chart, since WriteHeader has already named the missing
    // and partial runs of the same days.
    AppendColumnChart(page.text(), "Messages of each day of " + std::string(period ? "the period" : "the run"),
                      DayColumns(figures.days), kDayLabels);
    page << "</section>\n";
  }
  if (recent) {
    const std::string count = std::to_string(history->recent.size());
    page << "<section aria-labelledby=\"recent\">\n<h2 id=\"recent\">The last " << count << " days</h2>\n";
    AppendColumnChart(page.text(), "Messages of each of the last " + count + " days in the history",
                      DayColumns(history->recent), kDayLabels);
    WriteDayNotes(page, history->recent);
    page << "</section>\n";
  }
  if (months) {
    const std::string count = std::to_string(history->months.size());
    page << "<section aria-labelledby=\"months\">\n<h2 id=\"months\">The last " << count << " months</h2>\n";
    AppendColumnChart(page.text(), "Messages of each of the last " + count + " calendar months in the history",
                      MonthColumns(history->months, figures, period != nullptr), kTrendMonths);
    std::string unwhole;
    // Months with no recorded day are listed here too, with a note that begins "0 of".
    for (const MonthOfFigures& month : history->months) {
      if (month.whole()) continue;
      unwhole += (unwhole.empty() ? "" : "; ") + MonthText(month.year, month.month) + ": " + MonthNote(month);
    }
    if (!unwhole.empty()) page << "<p class=\"more\">Not whole: " << unwhole << ".</p>\n";
    page << "</section>\n";
  }
  page << "</div>\n";
}

// Each echo's incoming and outgoing messages on each day of `days`, by
// name; none for a day the history lacks, 0 on a recorded day without it.
std::map<std::string, std::vector<std::optional<int64_t>>> EchoLines(const std::vector<DayOfFigures>& days,
                                                                     std::vector<std::optional<int64_t>>& quiet) {
  // `quiet` is the line of an echo without traffic. It is the starting value of each new line, and
  // it goes back to the caller for echoes that get no line. If the second of three days is
  // missing, it is 0, none, 0; an echo with 4 messages on the third day then has 0, none, 4.
  quiet.clear();
  for (const DayOfFigures& day : days) quiet.push_back(day.recorded ? std::optional<int64_t>(0) : std::nullopt);
  std::map<std::string, std::vector<std::optional<int64_t>>> lines;
  for (size_t d = 0; d < days.size(); ++d) {
    for (const EchoFigures& e : days[d].echoes) {
      // try_emplace copies `quiet` only for a name not met before, so the days already filled in
      // for an echo are kept.
      auto [line, added] = lines.try_emplace(e.name, quiet);
      // The value is assigned, not added: if one day held the same name twice, the later entry
      // would replace the earlier.
      line->second[d] = e.traffic();
    }
  }
  return lines;
}

void WriteTable(Page& page, const Figures& figures, const PeriodContext* period,
                const std::vector<const EchoFigures*>& order) {
  // Null both without a history and when its recent days are empty. The header cell and the row
  // cells test this same pointer, which keeps the columns aligned.
  const std::vector<DayOfFigures>* recent =
      figures.history && !figures.history->recent.empty() ? &figures.history->recent : nullptr;
  std::optional<TrafficBefore> before;
  // Built once, ahead of the rows, so that each row only has to look up its echo's earlier
  // traffic.
  if (period) before.emplace(*period);
  page << "<section aria-labelledby=\"every\">\n<h2 id=\"every\">Every echo</h2>\n"
          "<div class=\"scroll\" role=\"region\" aria-labelledby=\"every\" tabindex=\"0\">\n<table>\n"
          "<thead><tr><th scope=\"col\">Echo</th><th scope=\"col\">Incoming</th><th scope=\"col\">Share</th>"
          "<th scope=\"col\">Outgoing</th><th scope=\"col\">Share</th><th scope=\"col\">Duplicates</th>";
  // Starts at the six fixed headers and rises with each optional one, to 8 with both. The row for
  // an empty table spans this many columns, so a new header must be counted here too.
  int columns = 6;
  if (before) {
    page << "<th scope=\"col\">Change</th>";
    ++columns;
  }
  std::map<std::string, std::vector<std::optional<int64_t>>> lines;
  std::vector<std::optional<int64_t>> quiet;
  if (recent) {
    page << "<th scope=\"col\">Last " << std::to_string(recent->size()) << " days</th>";
    lines = EchoLines(*recent, quiet);
    ++columns;
  }
  page << "</tr></thead>\n<tbody>\n";
  if (order.empty()) page << "<tr><td colspan=\"" << std::to_string(columns) << "\">No echo had traffic.</td></tr>\n";
  for (const EchoFigures* e : order) {
    page << "<tr><th scope=\"row\">";
    WriteName(page, e->name);
    // The two shares have different bases: incoming is set against the incoming total, outgoing
    // against the outgoing total.
    page << "</th><td>" << std::to_string(e->incoming) << "</td><td>"
         << SharePercent(e->incoming, figures.totals.incoming) << "</td><td>" << std::to_string(e->outgoing)
         << "</td><td>" << SharePercent(e->outgoing, figures.totals.outgoing) << "</td><td>"
         << std::to_string(e->duplicates) << "</td>";
    if (before) page << "<td>" << ChangeText(e->traffic(), before->Of(e->name)) << "</td>";
    if (recent) {
      const auto line = lines.find(e->name);
      // An echo of the figures can be absent from the recent days. `quiet` then stands in, so its
      // sparkline still has one value for each day.
      const std::vector<std::optional<int64_t>>& values = line == lines.end() ? quiet : line->second;
      int64_t sum = 0;
      // A missing day adds 0 to the sum but stays empty in `values`, which keeps it distinct from
      // a quiet day in the sparkline. The label's number of days includes it.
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

// Keeps the order of `spans`, so sorting is up to the caller. `with_last` adds the last day of
// each echo, which only the quiet list asks for.
void WriteEchoList(Page& page, const std::vector<const EchoSpan*>& spans, bool with_last) {
  page << "<ul class=\"echoes\">\n";
  for (const EchoSpan* span : spans) {
    page << "<li>";
    WriteName(page, span->name);
    if (with_last) page << " <span class=\"more\">(last " << Time(IsoDate(span->last)) << ")</span>";
    page << "</li>\n";
  }
  page << "</ul>\n";
}

// The quiet echoes (traffic before, none in the quiet days up to the
// figures' last day) and the new ones (first seen in the figures' days),
// by the period report's rule. An echo of the figures that the history
// lacks (a run it could not record) is new too. No echo is new when the
// history begins in the figures' days.
void WriteQuietAndNew(Page& page, const Figures& figures, const HistoryWindow& history, int quiet_days) {
  const std::vector<const EchoSpan*> quiet = QuietEchoes(history.spans, figures.last_day, quiet_days);
  std::vector<const EchoSpan*> fresh = NewEchoes(history.spans, figures.first_day);
  // Holds views, not copies, of the names, so it relies on history.spans staying unchanged while
  // it is in use.
  std::set<std::string_view> known;
  for (const EchoSpan& span : history.spans) known.insert(span.name);
  std::vector<EchoSpan> unrecorded;
  for (const EchoFigures& e : figures.echoes) {
    // Duplicates alone are enough: an echo with traffic 0 and 3 duplicates gives 3 and is taken
    // in.
    if (e.traffic() + e.duplicates > 0 && !known.count(e.name)) {
      unrecorded.push_back(EchoSpan{e.name, figures.first_day, figures.last_day});
    }
  }
  // The addresses are taken only after `unrecorded` has been filled. A push_back after that point
  // could move its elements and leave the pointers in `fresh` dangling.
  for (const EchoSpan& span : unrecorded) fresh.push_back(&span);
  // The unrecorded echoes were appended behind those from NewEchoes, so the sort by name is what
  // merges the two groups.
  std::sort(fresh.begin(), fresh.end(), [](const EchoSpan* a, const EchoSpan* b) { return a->name < b->name; });
  const std::string days = Plural(quiet_days, "day", "days");
  page << "<div class=\"lists\">\n<section aria-labelledby=\"quiet\">\n<h2 id=\"quiet\">Quiet echoes</h2>\n";
  if (quiet.empty()) {
    page << "<p>Every echo of the history had traffic in the last " << days << ".</p>\n";
  } else {
    page << "<p>Traffic in the history, none in the last " << days << ":</p>\n";
    WriteEchoList(page, quiet, true);
  }
  page << "</section>\n<section aria-labelledby=\"new\">\n<h2 id=\"new\">New echoes</h2>\n";
  // Tested before fresh.empty(), because `fresh` may well be full here: with no earlier days to
  // compare with, being first seen in these days proves nothing.
  if (!history.begins_before(figures.first_day)) {
    page << "<p>The history begins in this period: no echo can be told new yet.</p>\n";
  } else if (fresh.empty()) {
    page << "<p>No echo was first seen in this period.</p>\n";
  } else {
    page << "<p>First seen in this period:</p>\n";
    WriteEchoList(page, fresh, false);
  }
  page << "</section>\n</div>\n";
}

}  // namespace

void WritePage(const Figures& figures, const PieceSink& write) {
  const PeriodContext* period = figures.period ? &*figures.period : nullptr;
  Page page(write);
  WriteHead(page, figures);
  WriteHeader(page, figures, period);
  page << "<main>\n";
  // Holds pointers to the echoes of `figures`, so `figures` has to stay unchanged until the table
  // is written.
  const std::vector<const EchoFigures*> order = ByTraffic(figures.echoes);
  WriteBusiest(page, order);
  WriteCharts(page, figures, period);
  WriteTable(page, figures, period, order);
  // The history's lists once it holds a day (a nightly run's window is
  // empty when none of its days is recorded).
  if (figures.history && figures.history->begins) {
    // A period brings its own number of quiet days; a nightly run uses kQuietDays.
    WriteQuietAndNew(page, figures, *figures.history, period ? period->quiet_days : kQuietDays);
  }
  page << "</main>\n<footer>\n<p>Made by " << PROG << " " << VER << ".</p>\n</footer>\n</body>\n</html>\n";
  // Sends on the remainder, since text() passes on only a full buffer and the end of the page may
  // still be held.
  page.Flush();
}

// WritePage returns nothing, so the outcome is known only from the Status that Replace gives.
// `figures` is captured by reference and used inside that call.
Status WriteHtmlPage(const Figures& figures, const OutputTarget& target) {
  return target.Replace([&](const PieceSink& sink) { WritePage(figures, sink); });
}

}  // namespace vk
