/*
 * Runs a fixed table of steps in order, passing each the same RunState, so what one step records
 * there is visible to those after it. RunAllSteps stops at the first exception it catches, and
 * WriteFatalReport describes that on run.errors. When no step throws, run.damaged alone decides
 * the exit status.
 */
#include "run/sequence.h"

#include <cstdint>
#include <cstdio>
#include <new>
#include <string>

#include "logscan/logscan.h"
#include "report/report.h"
#include "run/cleanup.h"
#include "run/command_line.h"
#include "run/line_sort.h"
#include "tally/tally.h"

namespace vk {

namespace {

using StepFunction = void (*)(RunState&);

struct Step {
  const char* name;
  StepFunction function;
};

// The captureless lambdas convert to plain function pointers, each fixing the two names for one
// sort. All five sorts are called LINESORT, so a fatal report tells them apart by address, not by
// name.
const Step kSteps[] = {
    {"SETUP", SETUP},
    {"DATECHECK", DATECHECK},
    {"LOGREAD", LOGREAD},
    {"LINESORT", [](RunState& run) { SortLines(run, kIncomingNames, kSortedIncoming); }},
    {"LINESORT", [](RunState& run) { SortLines(run, kOutgoingNames, kSortedOutgoing); }},
    {"LINESORT", [](RunState& run) { SortLines(run, kDuplicateNames, kSortedDuplicates); }},
    {"CLEARBLANK", CLEARBLANK},
    {"COUNTMSGS", COUNTMSGS},
    {"LINESORT", [](RunState& run) { SortLines(run, kCountRows, kSortedCountRows); }},
    {"COMBINE", COMBINE},
    {"COUNTDUPES", COUNTDUPES},
    {"LINESORT", [](RunState& run) { SortLines(run, kMergedRows, kSortedMergedRows); }},
    {"CLEARBLANKS", CLEARBLANKS},
    {"COMBINEDUPES", COMBINEDUPES},
    {"CREATEREPORT", CREATEREPORT},
    {"FOOTER", FOOTER},
    {"QUIT", QUIT},
};

// Source paths are shown from the project's src/ folder down.
const char* ShortFileName(const char* path) {
  std::string_view p(path);
  // The last "src/" wins: "/a/src/b/src/c.cpp" gives "src/c.cpp".
  size_t at = p.rfind("src/");
  return at == std::string_view::npos ? path : path + at;
}

void WriteFatalReport(RunState& run, const Step& step, const std::string& class_name,
                      const std::string& message, const std::source_location* where) {
  // Buffered console text goes out ahead of the report.
  std::fflush(run.console);
  // Keeps the low 32 bits to fit eight hex digits: a step at 0x555512345678 is shown as $12345678.
  auto address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(step.function));
  std::FILE* err = run.errors;
  std::fprintf(err, "An unhandled exception occurred at $%08X:\r\n", address);
  std::fprintf(err, "%s: %s\r\n", class_name.c_str(), message.c_str());
  if (where) {
    std::fprintf(err, "  $%08X  %s,  line %u of %s\r\n", address, step.name,
                 static_cast<unsigned>(where->line()), ShortFileName(where->file_name()));
  } else {
    std::fprintf(err, "  $%08X  %s\r\n", address, step.name);
  }
  std::fprintf(err, "\r\n");
  std::fflush(err);
}

}  // namespace

int RunAllSteps(RunState& run) {
  for (const Step& step : kSteps) {
    // std::bad_alloc derives from std::exception, so its handler must come first to keep the
    // "EOutOfMemory" name.
    try {
      step.function(run);
    } catch (const RunError& error) {
      WriteFatalReport(run, step, error.class_name(), error.what(), &error.where());
      return kExitFatal;
    } catch (const std::bad_alloc&) {
      WriteFatalReport(run, step, "EOutOfMemory", "Out of memory", nullptr);
      return kExitFatal;
    } catch (const std::exception& error) {
      WriteFatalReport(run, step, "Exception", error.what(), nullptr);
      return kExitFatal;
    }
  }
  std::fflush(run.console);
  return run.damaged ? kExitDamaged : kExitComplete;
}

}  // namespace vk
