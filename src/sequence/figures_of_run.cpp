/*
 * Turns a finished run's state into the Figures value that the outputs are written from. The
 * ledger's groups are merged into echoes for the whole run, then again for each counted day, and a
 * day split into two stretches is joined again. The merges walk their lists once from the front
 * and sort nothing, so they rely on the lists being in CompareLines order already.
 */
#include "sequence/figures_of_run.h"

#include <algorithm>

#include "sort/line_order.h"

namespace vk {

// Incoming A 3 and C 1, outgoing A 2 and duplicates C 4 give two entries: A with 3 in and 2 out,
// then C with 1 in and 4 duplicates.
std::vector<EchoFigures> MergedEchoFigures(const std::vector<NameCount>& incoming,
                                           const std::vector<NameCount>& outgoing,
                                           const std::vector<NameCount>& duplicates) {
  const std::vector<NameCount>* lists[3] = {&incoming, &outgoing, &duplicates};
  size_t next[3] = {0, 0, 0};
  std::vector<EchoFigures> echoes;
  for (;;) {
    const std::string* least = nullptr;
    for (int k = 0; k < 3; ++k) {
      if (next[k] == lists[k]->size()) continue;
      const std::string& name = (*lists[k])[next[k]].name;
      if (least == nullptr || CompareLines(name, *least) < 0) least = &name;
    }
    if (least == nullptr) return echoes;
    EchoFigures echo{*least};
    int64_t* counts[3] = {&echo.incoming, &echo.outgoing, &echo.duplicates};
    for (int k = 0; k < 3; ++k) {
      // The list that supplied the least name matches here, so at least one cursor moves in each
      // round and the loop ends.
      if (next[k] < lists[k]->size() && (*lists[k])[next[k]].name == echo.name) *counts[k] = (*lists[k])[next[k]++].count;
    }
    echoes.push_back(std::move(echo));
  }
}

namespace {

// Two days' echoes, each in the line sort's order, summed by name.
std::vector<EchoFigures> SummedEchoes(const std::vector<EchoFigures>& a, const std::vector<EchoFigures>& b) {
  std::vector<EchoFigures> sum;
  size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    // An exhausted list yields to the other before CompareLines is reached, so neither index is
    // read past its end.
    const int order = i == a.size() ? 1 : j == b.size() ? -1 : CompareLines(a[i].name, b[j].name);
    if (order < 0) {
      sum.push_back(a[i++]);
    } else if (order > 0) {
      sum.push_back(b[j++]);
    } else {
      sum.push_back(a[i++]);
      sum.back().Add(b[j++]);
    }
  }
  return sum;
}

}  // namespace

std::vector<EchoFigures> EchoFiguresOf(const RunState& run) {
  return MergedEchoFigures(run.ledger.incoming_groups, run.ledger.outgoing_groups, run.ledger.duplicate_groups);
}

Figures FiguresOfRun(const RunState& run, bool complete) {
  Figures figures;
  figures.bbs = BbsName(run);
  figures.first_day = run.chosen_day;
  figures.last_day = run.chosen_day;
  figures.generated = run.footer_time;
  figures.session_found = run.session_found;
  figures.complete = complete;
  figures.totals = run.counts;
  figures.echoes = EchoFiguresOf(run);
  const std::string_view names = run.ledger.unknown_file_names;  // each ended by a LF
  for (size_t start = 0; start < names.size();) {
    // A last name without its LF ends at the size. For "ab", LF, "c", LF the ends are 2 and 4;
    // start then becomes 5, the size, and the loop stops.
    const size_t end = std::min(names.find('\n', start), names.size());
    figures.unknown_files.emplace_back(names.substr(start, end - start));
    start = end + 1;
  }
  for (size_t d = 0; d < run.ledger.days.size(); ++d) {
    const DayOfRun& day = run.ledger.days[d];
    if (day.use == DayUse::kUncounted) continue;
    // Figures that may be short are short on every day.
    DayOfFigures of_day = day.figures;
    of_day.partial |= !complete;
    of_day.echoes = MergedEchoFigures(day.groups[0], day.groups[1], day.groups[2]);
    // A day the report's lines begin inside is two stretches: one day.
    if (d + 1 < run.ledger.days.size() && run.ledger.days[d + 1].use == day.use &&
        run.ledger.days[d + 1].figures.date == day.figures.date) {
      // Stepping d uses up the second stretch; otherwise the loop would list the same date twice.
      const DayOfRun& rest = run.ledger.days[++d];
      of_day.sessions += rest.figures.sessions;
      of_day.totals += rest.figures.totals;
      of_day.echoes = SummedEchoes(of_day.echoes, MergedEchoFigures(rest.groups[0], rest.groups[1], rest.groups[2]));
    }
    if (day.use == DayUse::kFillsGap) {
      figures.earlier_days.push_back(std::move(of_day));
    } else if (run.session_found) {
      // Starts as the chosen day and moves on with each day listed here; days that fill a gap
      // leave it alone.
      figures.last_day = day.figures.date;
      figures.days.push_back(std::move(of_day));
    }
  }
  return figures;
}

}  // namespace vk
