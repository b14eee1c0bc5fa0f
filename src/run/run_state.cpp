#include "run/run_state.h"

#include "io/arguments.h"

namespace vk {

void WorkingFiles::BindAll(const std::vector<std::string>& log_paths) {
  logs.clear();
  for (const std::string& path : log_paths) {
    logs.push_back(std::make_unique<TextFile>(path, TextFile::Links::kFollow));  // a log may live elsewhere
  }
  incoming_names.Bind(kIncomingNames);
  outgoing_names.Bind(kOutgoingNames);
  duplicate_names.Bind(kDuplicateNames);
  sorted_incoming.Bind(kSortedIncoming);
  sorted_outgoing.Bind(kSortedOutgoing);
  sorted_duplicates.Bind(kSortedDuplicates);
  without_blanks.Bind(kWithoutBlanks);
  count_rows.Bind(kCountRows);
  sorted_count_rows.Bind(kSortedCountRows);
  merged_rows.Bind(kMergedRows);
  sorted_merged_rows.Bind(kSortedMergedRows);
  final_rows.Bind(kFinalRows);
  report.Bind(kReport);
  unused_dupes.Bind(kUnusedDupes);
}

std::string_view BbsName(const RunState& run) {
  std::string_view name = run.bbs_name;
  if (!name.empty()) name.remove_prefix(1);  // each word has one space before it
  return name;
}

void ConsoleLine(RunState& run, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), run.console);
  std::fwrite("\r\n", 1, 2, run.console);
}

namespace {

// The console's error text names no file: standard error says which, and why.
void NameTheFile(RunState& run, const FileFailure& failure) {
  if (failure.path().empty()) return;
  ErrorLine(run, "veskarune: " + failure.path() + ": " + failure.cause());
}

}  // namespace

void ReportFileFailure(RunState& run, const FileFailure& failure) {
  run.complete = false;
  ConsoleLine(run, "File Error - Please Check File EInOutError/" + ConsoleText(failure.what()));
  NameTheFile(run, failure);
}

void ReportFileHandlingError(RunState& run, const FileFailure& failure) {
  run.complete = false;
  ConsoleLine(run, "File handling error occurred. Details: " + ConsoleText(failure.what()));
  NameTheFile(run, failure);
}

void ErrorLine(RunState& run, std::string_view text) {
  std::fflush(run.console);  // the console's lines so far come first
  const std::string converted = ConsoleText(text);
  std::fwrite(converted.data(), 1, converted.size(), run.errors);
  std::fwrite("\r\n", 1, 2, run.errors);
}

void ReportSortProblem(RunState& run, const std::optional<std::string>& problem) {
  if (!problem) return;
  run.complete = false;
  ErrorLine(run, *problem);
}

}  // namespace vk
