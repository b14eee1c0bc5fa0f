#include "figures/figures.h"

#include <algorithm>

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
  const int64_t from = DaysFromCivil(first);
  for (const EchoSpan& span : spans) {
    if (DaysFromCivil(span.first) >= from) found.push_back(&span);
  }
  return found;
}

std::vector<const EchoSpan*> QuietEchoes(const std::vector<EchoSpan>& spans, CivilDate last, int quiet_days) {
  std::vector<const EchoSpan*> found;
  // The quiet window is the `quiet_days` days that end with `last`.
  const int64_t window_start = DaysFromCivil(last) - quiet_days + 1;
  for (const EchoSpan& span : spans) {
    if (DaysFromCivil(span.last) < window_start) found.push_back(&span);
  }
  return found;
}

}  // namespace vk
