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

TrafficBefore::TrafficBefore(const PeriodFigures& period) : recorded_(period.before_is_whole()) {
  for (const EchoFigures& e : period.before_echoes) traffic_[e.name] = e.traffic();
}

std::optional<int64_t> TrafficBefore::Of(std::string_view name) const {
  if (!recorded_) return std::nullopt;
  const auto found = traffic_.find(name);
  return found == traffic_.end() ? 0 : found->second;
}

std::string SignedText(int64_t value) {
  std::string text = value > 0 ? "+" : "";
  return text.append(std::to_string(value));
}

std::string ChangeText(int64_t now, std::optional<int64_t> before) {
  if (!before) return "n/a";
  if (*before == 0 && now > 0) return "new";
  return SignedText(now - *before);
}

}  // namespace vk
