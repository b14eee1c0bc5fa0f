#include "tally/tally.h"

namespace vk {

namespace {

// One control-break pass over a sorted list of names.
struct CountPass {
  TextFile& input;
  TextFile& output;
  int64_t& count;      // the open group's count (a run-state counter)
  double* share;       // where the group's share goes; null: no share
  int64_t total;       // the share's denominator
  size_t count_width;
  bool skip_empty;     // the duplicate list skips empty lines anywhere

  void WriteCountAndShare() {
    output.Write(" ");
    output.Write(RightAligned(count, count_width));
    if (share) {
      output.Write(" ");
      output.Write(ShareText(*share));
      output.Write("%");
    }
    output.WriteLine();
  }

  // Closing a group writes only what it has: the first group (no name,
  // count 0) writes nothing, and empty names at the head of the list give a
  // row without a name field.
  void CloseGroup(const std::string& name) {
    if (share && count != 0) *share = Share(count, total);
    if (!name.empty()) output.Write(NameField(name) + " :");
    if (count != 0) WriteCountAndShare();
  }

  void Run() {
    std::string name;
    count = 0;
    size_t copies;
    for (std::string_view line; input.NextLine(line);) {
      // A run of equal lines in the sorted list is taken at once; each copy
      // would do just what the line itself does.
      input.ReadCopiesOf(line, copies);
      if (skip_empty && line.empty()) continue;
      if (line == name) {
        count += 1 + static_cast<int64_t>(copies);
      } else if (!line.empty()) {
        CloseGroup(name);
        name.assign(line);
        count = 1 + static_cast<int64_t>(copies);
      }
    }
    // The last group is always written whole; an empty list gives the
    // empty-name row with count 0 and no division.
    if (share) *share = count == 0 ? 0.0 : Share(count, total);
    output.Write(NameField(name) + " :");
    WriteCountAndShare();
  }
};

}  // namespace

void COUNTMSGS(RunState& run) {
  WorkingFiles& f = run.files;
  try {
    f.M.OpenRead();
    f.Q.OpenRead();
    f.P.OpenWrite();
    CountPass{f.M, f.P, run.COUNT, &run.PCT1, run.IMSG, kIncomingCountWidth, false}.Run();
    CountPass{f.Q, f.P, run.COUNTO, &run.PCT, run.OMSG, kOutgoingCountWidth, false}.Run();
    f.M.Close();
    f.P.Close();
    f.Q.Close();
  } catch (const FileFailure& failure) {
    ReportFileFailure(run, failure);
  }
}

void COUNTDUPES(RunState& run) {
  WorkingFiles& f = run.files;
  try {
    f.E.OpenRead();
    f.S.OpenAppend();
    CountPass{f.E, f.S, run.COUNTO, nullptr, 0, kDuplicateCountWidth, true}.Run();
    f.S.WriteLine();
    f.S.Close();
    f.E.Close();
  } catch (const FileFailure& failure) {
    ReportFileHandlingError(run, failure);
  }
}

}  // namespace vk
