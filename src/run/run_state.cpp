#include "run/run_state.h"

#include "io/arguments.h"

namespace vk {

void WorkingFiles::BindAll(const std::vector<std::string>& log_paths) {
  logs.clear();
  for (const std::string& path : log_paths) {
    logs.push_back(std::make_unique<TextFile>(path, TextFile::Links::kFollow));  // a log may live elsewhere
  }
  for (const WorkingFile& file : kWorkingFiles) (this->*file.handle).Bind(file.name);
  report.Bind(kReport);
}

std::string_view BbsName(const RunState& run) {
  std::string_view name = run.bbs_name;
  if (!name.empty()) name.remove_prefix(1);  // each word has one space before it
  return name;
}

void ConsoleLine(RunState& run, std::string_view text) {
  // A string_view need not end in a NUL, so the text is written by its length. It goes out as
  // given: callers convert failure texts with ConsoleText themselves.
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
  // Converted here, unlike in ConsoleLine, so callers pass the text as it is.
  const std::string converted = ConsoleText(text);
  std::fwrite(converted.data(), 1, converted.size(), run.errors);
  std::fwrite("\r\n", 1, 2, run.errors);
}

void ReportSortProblem(RunState& run, const Status& sorted) {
  if (sorted.ok()) return;
  run.complete = false;
  ErrorLine(run, sorted.reason());
}

}  // namespace vk
