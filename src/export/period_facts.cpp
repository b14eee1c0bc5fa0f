/*
 * Derives the comparisons and rankings of a period from its figures, leaving the layout to the
 * callers.
 */
#include "export/period_facts.h"

#include "figures/share.h"

namespace vk {

const std::vector<EchoSpan>& SpansOf(const Figures& figures) {
  // Static, so the reference returned stays valid when there is no history.
  static const std::vector<EchoSpan> kNone;
  return figures.history ? figures.history->spans : kNone;
}

std::vector<EchoRow> Rows(const Figures& figures) {
  // Dereferences figures.period, which must be set.
  const TrafficBefore before(*figures.period);
  std::vector<EchoRow> rows;
  for (const EchoFigures* e : ByTraffic(figures.echoes)) {
    if (e->traffic() + e->duplicates > 0) rows.push_back(EchoRow{e, before.Of(e->name)});
  }
  return rows;
}

int64_t Traffic(const Totals& totals) { return totals.incoming + totals.outgoing; }

const DayOfFigures* BusiestDay(const Figures& figures) {
  const DayOfFigures* busiest = nullptr;
  for (const DayOfFigures& day : figures.days) {
    // The strict comparison keeps the first of equals: traffic of 40, 70, 70 picks the second day.
    // A recorded day without traffic can still win; null means none was recorded.
    if (day.recorded && (!busiest || Traffic(day.totals) > Traffic(busiest->totals))) busiest = &day;
  }
  return busiest;
}

std::optional<int64_t> TrafficBeforeOf(const PeriodContext& period) {
  if (!period.before_is_whole()) return std::nullopt;
  return Traffic(period.before_totals);
}

}  // namespace vk
