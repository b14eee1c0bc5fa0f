// The per-echo figures: the three sorted name lists merged name by name.
#include <cstdio>
#include <optional>
#include <string>

#include "export/export.h"
#include "io/line_sort.h"

namespace vk {

namespace {

// A sorted name list, read a run of equal names at a time.
class NameRuns {
 public:
  explicit NameRuns(TextFile* file) : file_(file) {
    have_line_ = file_ != nullptr && ReadLine();
    Next();
  }

  bool done() const { return done_; }
  const std::string& name() const { return name_; }
  int64_t count() const { return count_; }

  // Moves on to the next run of equal names.
  void Next() {
    if (!have_line_) {
      done_ = true;
      return;
    }
    name_ = line_;
    count_ = 0;
    while (have_line_ && line_ == name_) {
      count_ += 1 + static_cast<int64_t>(copies_);
      have_line_ = ReadLine();
    }
  }

 private:
  // The next line, and the copies of it that follow at once.
  bool ReadLine() {
    std::string_view line;
    if (!file_->NextLine(line)) return false;
    file_->ReadCopiesOf(line, copies_);
    line_.assign(line);
    return true;
  }

  TextFile* file_;
  std::string line_;
  size_t copies_ = 0;
  bool have_line_ = false;
  std::string name_;
  int64_t count_ = 0;
  bool done_ = false;
};

void TellExportProblem(RunState& run, const std::string& what, const FileFailure& failure) {
  run.damaged = true;
  std::fflush(run.console);
  std::fprintf(run.errors, "Export: %s: %s\r\n", what.c_str(), failure.what());
}

}  // namespace

void CollectEchoFigures(RunState& run) {
  if (!run.exports.wanted()) return;
  // Handles of its own: whatever happens here, they are closed when the
  // step ends, and the clean-up can delete the lists.
  TextFile lists[3] = {TextFile(kSortedIncoming), TextFile(kSortedOutgoing), TextFile(kSortedDuplicates)};
  TextFile* open[3] = {};
  for (int k = 0; k < 3; ++k) {
    try {
      lists[k].OpenRead();
      open[k] = &lists[k];
    } catch (const FileFailure& failure) {
      // A sort that failed left no list: its figures are missing.
      TellExportProblem(run, "cannot read " + lists[k].name(), failure);
    }
  }
  try {
    NameRuns runs[3] = {NameRuns(open[0]), NameRuns(open[1]), NameRuns(open[2])};
    for (;;) {
      const std::string* least = nullptr;
      for (const NameRuns& r : runs) {
        if (!r.done() && (least == nullptr || CompareLines(r.name(), *least) < 0)) least = &r.name();
      }
      if (least == nullptr) break;
      EchoFigures echo{*least};
      int64_t* counts[3] = {&echo.incoming, &echo.outgoing, &echo.duplicates};
      for (int k = 0; k < 3; ++k) {
        if (!runs[k].done() && runs[k].name() == echo.name) {
          *counts[k] = runs[k].count();
          runs[k].Next();
        }
      }
      run.echoes.push_back(std::move(echo));
    }
  } catch (const FileFailure& failure) {
    TellExportProblem(run, "cannot read the sorted name lists", failure);
  }
}

}  // namespace vk
