#include "run/run_state.h"

namespace vk {

void WorkingFiles::BindAll() {
  F.Bind(kLogFile, TextFile::Links::kFollow);  // the log may live elsewhere
  N.Bind(kIncomingNames);
  O.Bind(kOutgoingNames);
  D.Bind(kDuplicateNames);
  M.Bind(kSortedIncoming);
  L.Bind(kSortedOutgoing);
  E.Bind(kSortedDuplicates);
  Q.Bind(kNoBlanks);
  P.Bind(kCountRows);
  R.Bind(kSortedCountRows);
  S.Bind(kMergedRows);
  J.Bind(kSortedMergedRows);
  U.Bind(kFinalRows);
  T.Bind(kReport);
  H.Bind(kUnusedDupes);
}

void ConsoleLine(RunState& run, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), run.console);
  std::fwrite("\r\n", 1, 2, run.console);
}

void ReportFileFailure(RunState& run, const FileFailure& failure) {
  run.damaged = true;
  ConsoleLine(run, "File Error - Please Check File EInOutError/" + std::string(failure.what()));
}

void ReportFileHandlingError(RunState& run, const FileFailure& failure) {
  run.damaged = true;
  ConsoleLine(run, "File handling error occurred. Details: " + std::string(failure.what()));
}

void ReportSortProblem(RunState& run, const std::optional<std::string>& problem) {
  if (!problem) return;
  run.damaged = true;
  std::fflush(run.console);  // the console's lines so far come first
  std::fprintf(run.errors, "%s\r\n", problem->c_str());
}

}  // namespace vk
