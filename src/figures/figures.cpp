/*
 * Works out what the outputs say about a set of figures: totals, runs of days, echo order, new and
 * quiet echoes, and the change against the period before. For a period, TrafficBefore looks up an
 * echo's earlier count, ChangeText turns that and the present count into words through
 * ChangePercent and SignedText, and ChangeNote tells what the changes are against. The lists of
 * echoes are pointers into the caller's vectors, which must outlive them unchanged.
 */
#include "figures/figures.h"

#include <algorithm>
#include <cmath>

#include "calendar/period.h"

namespace vk {

Totals& Totals::operator+=(const Totals& other) {
  incoming += other.incoming;
  outgoing += other.outgoing;
  duplicates += other.duplicates;
  unknown_files += other.unknown_files;
  return *this;
}

int64_t DaysRecorded(const Figures& figures) {
  return std::count_if(figures.days.begin(), figures.days.end(), [](const DayOfFigures& d) { return d.recorded; });
}

std::string_view TitleOf(const Figures& figures) {
  return figures.bbs.empty() ? std::string_view("Echomail traffic") : std::string_view(figures.bbs);
}

namespace {

// The days of `days` that `pick` picks, each run of them as "FIRST..LAST".
template <typename Pick>
std::vector<std::string> DayRuns(const std::vector<DayOfFigures>& days, Pick pick) {
  std::vector<std::string> runs;
  for (size_t d = 0; d < days.size(); ++d) {
    if (!pick(days[d])) continue;
    size_t end = d;
    while (end + 1 < days.size() && pick(days[end + 1])) ++end;
    // Neighbours are judged by index and not by date, so `days` must hold consecutive calendar
    // days in order, or a run would span a gap.
    runs.push_back(RangeText(DateRange{days[d].date, days[end].date}));
    d = end;
  }
  return runs;
}

}  // namespace

std::vector<std::string> MissingDayRuns(const std::vector<DayOfFigures>& days) {
  return DayRuns(days, [](const DayOfFigures& day) { return !day.recorded; });
}

std::vector<std::string> PartialDayRuns(const std::vector<DayOfFigures>& days) {
  // A day not recorded counts as missing alone, whatever its partial flag, so no day stands in
  // both lists.
  return DayRuns(days, [](const DayOfFigures& day) { return day.recorded && day.partial; });
}

std::vector<const EchoFigures*> ByTraffic(const std::vector<EchoFigures>& echoes) {
  std::vector<const EchoFigures*> order;
  order.reserve(echoes.size());
  for (const EchoFigures& e : echoes) order.push_back(&e);
  std::stable_sort(order.begin(), order.end(),
                   [](const EchoFigures* a, const EchoFigures* b) { return a->traffic() > b->traffic(); });
  return order;
}

std::vector<const EchoSpan*> NewEchoes(const std::vector<EchoSpan>& spans, CivilDate first) {
  std::vector<const EchoSpan*> found;
  for (const EchoSpan& span : spans) {
    if (span.first >= first) found.push_back(&span);
  }
  return found;
}

std::vector<const EchoSpan*> QuietEchoes(const std::vector<EchoSpan>& spans, CivilDate last, int quiet_days) {
  std::vector<const EchoSpan*> found;
  // The quiet window is the `quiet_days` days that end with `last`.
  const int64_t window_start = DaysFromCivil(last) - quiet_days + 1;
  for (const EchoSpan& span : spans) {
    // With `last` 30 November and 30 quiet days the window starts on 1 November: an echo last seen
    // on 31 October is quiet, one seen on 1 November is not.
    if (DaysFromCivil(span.last) < window_start) found.push_back(&span);
  }
  return found;
}

TrafficBefore::TrafficBefore(const PeriodContext& period) : recorded_(period.before_is_whole()) {
  for (const EchoFigures& e : period.before_echoes) traffic_[e.name] = e.traffic();
}

std::optional<int64_t> TrafficBefore::Of(std::string_view name) const {
  if (!recorded_) return std::nullopt;
  const auto found = traffic_.find(name);
  // Zero and none differ to ChangeText: zero can give "new", none gives "n/a".
  return found == traffic_.end() ? 0 : found->second;
}

std::string SignedText(int64_t value) {
  std::string text = value > 0 ? "+" : "";
  return text.append(std::to_string(value));
}

std::optional<int64_t> ChangePercent(int64_t now, int64_t before) {
  if (before == 0) return std::nullopt;
  // Exact for any count below 2^53 / 100, halves included: 100 times the
  // difference is a whole number the division rounds correctly.
  const long double exact =
      100.0L * static_cast<long double>(now - before) / static_cast<long double>(before);
  // Halves go away from zero on both sides: 9 against 8 is 12.5 and gives 13, 1 against 8 is -87.5
  // and gives -88.
  const long double rounded = exact < 0 ? -std::floor(0.5L - exact) : std::floor(exact + 0.5L);
  // The clamp keeps the value within int64_t, since converting one out of range is undefined.
  return static_cast<int64_t>(std::clamp(rounded, -1e18L, 1e18L));
}

std::string ChangeText(int64_t now, std::optional<int64_t> before) {
  if (!before) return "n/a";
  const std::optional<int64_t> percent = ChangePercent(now, *before);
  // No per cent here means `before` is 0, which cannot be divided by.
  if (!percent) return now > 0 ? "new" : "0";
  return SignedText(now - *before) + " (" + SignedText(*percent) + " %)";
}

std::string ChangeNote(const Figures& figures) {
  const PeriodContext& period = *figures.period;
  // Tested first, so that a history beginning inside the period is named as the reason instead of
  // a count of days.
  if (!figures.history_begins_before()) {
    const HistoryWindow* history = figures.history ? &*figures.history : nullptr;
    return "n/a, the history begins on " +
           (history && history->begins ? IsoDate(*history->begins) : std::string("no day")) + ", in this period";
  }
  if (period.before_is_whole()) return "against " + period.before_name;
  std::string note = "n/a, " + period.before_name + ": " + std::to_string(period.before_days_recorded) + " of " +
                     std::to_string(period.before_calendar_days()) + " days recorded";
  if (period.before_days_partial > 0) note += ", " + std::to_string(period.before_days_partial) + " partial";
  return note;
}

}  // namespace vk
