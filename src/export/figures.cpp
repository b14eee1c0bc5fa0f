/*
 * Merges the sorted incoming, outgoing and duplicate groups into one list of echoes, for the whole
 * run and for each day, and writes output files. FiguresOf keeps a reference to the run, so the
 * RunState must outlive the Figures. Output text passes through a sink into a FileReplacement,
 * which is committed once the writer has returned.
 */
#include "export/figures.h"

#include "io/errors.h"
#include "sort/line_order.h"

namespace vk {

std::vector<EchoFigures> MergedEchoFigures(const std::vector<NameCount>& incoming,
                                           const std::vector<NameCount>& outgoing,
                                           const std::vector<NameCount>& duplicates) {
  const std::vector<NameCount>* lists[3] = {&incoming, &outgoing, &duplicates};
  size_t next[3] = {0, 0, 0};
  std::vector<EchoFigures> echoes;
  for (;;) {
    // The three lists are walked together: incoming A 5, C 1 and outgoing A 2, B 4 give A (5 and
    // 2), then B, then C. A name out of CompareLines order could get two entries.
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
      if (next[k] < lists[k]->size() && (*lists[k])[next[k]].name == echo.name) *counts[k] = (*lists[k])[next[k]++].count;
    }
    echoes.push_back(std::move(echo));
  }
}

std::vector<EchoFigures> EchoFiguresOf(const RunState& run) {
  return MergedEchoFigures(run.incoming_groups, run.outgoing_groups, run.duplicate_groups);
}

Figures FiguresOf(const RunState& run, bool complete) {
  Figures figures{run, EchoFiguresOf(run), complete};
  for (const DayFigures& day : run.days) {
    figures.day_echoes.push_back(MergedEchoFigures(day.groups[0], day.groups[1], day.groups[2]));
  }
  return figures;
}

std::optional<std::string> WriteOutputFile(const Figures& figures, const std::string& path,
                                           const std::function<void(const PieceSink&)>& write) {
  try {
    FileReplacement file(path);
    write([&](std::string_view piece) { file.Write(piece); });
    // Reached only when the pieces were written without a failure: a FileFailure skips the commit,
    // and its text is returned.
    file.Commit(figures.keep);
  } catch (const FileFailure& failure) {
    return failure.what();
  }
  return std::nullopt;
}

}  // namespace vk
