// The state one run shares between its steps, and the working file table.
//
// Steps are plain functions over a RunState. They pass data to each other only
// through the working files; the counters and texts here are all they share.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/directory_lock.h"
#include "io/errors.h"
#include "io/regional.h"
#include "io/text_file.h"

namespace vk {

// Names of the working files, the log and the report.
inline constexpr const char* kLogFile = "logs/mutil.log";
inline constexpr const char* kIncomingNames = "logread.txt";
inline constexpr const char* kOutgoingNames = "logreado.txt";
inline constexpr const char* kDuplicateNames = "logreaddp.txt";
inline constexpr const char* kSortedIncoming = "logread1.txt";
inline constexpr const char* kSortedOutgoing = "logreado1.txt";
inline constexpr const char* kSortedDuplicates = "logreadp1.rpt";
inline constexpr const char* kNoBlanks = "logreado2.txt";
inline constexpr const char* kCountRows = "logread.rpt";
inline constexpr const char* kSortedCountRows = "echocnt.rpt";
inline constexpr const char* kMergedRows = "echocount.rpt";
inline constexpr const char* kSortedMergedRows = "echocwd.rpt";
inline constexpr const char* kFinalRows = "echocomb.rpt";
inline constexpr const char* kReport = "countech.rpt";
inline constexpr const char* kUnusedDupes = "logdupe.txt";

// One handle per working file, named by its letter.
struct WorkingFiles {
  TextFile F;  // the log (input only)
  TextFile N;  // incoming names
  TextFile O;  // outgoing names
  TextFile D;  // duplicate names
  TextFile M;  // sorted incoming names
  TextFile L;  // sorted outgoing names
  TextFile E;  // sorted duplicate names
  TextFile Q;  // sorted outgoing names, later sorted merged rows, without empty lines
  TextFile P;  // incoming and outgoing count rows
  TextFile R;  // sorted count rows
  TextFile S;  // merged rows, then duplicate count rows
  TextFile J;  // sorted merged and duplicate rows
  TextFile U;  // rows with duplicates merged
  TextFile T;  // the report
  TextFile H;  // bound, never opened

  void BindAll();
};

struct RunState {
  // Input of the run: the arguments after the program name, the regional
  // settings, and where console text goes.
  std::vector<std::string> args;
  Regional regional = Regional::English();
  std::FILE* console = stdout;
  std::FILE* errors = stderr;
  // Standard output was closed when the run started: the summary is lost.
  bool console_lost = false;

  // Held from SETUP to the end, so that two runs never share the files.
  DirectoryLock directory_lock;

  int32_t PARM1 = 0;     // days back from today to the target day
  std::string BBS;       // the BBS name words, each preceded by one space
  std::string LOGDATE;   // the target date, "MMM DD YYYY"
  bool BOOL = false;     // the target day's session start has been seen
  int64_t IMSG = 0;      // import lines counted
  int64_t OMSG = 0;      // export lines counted
  int64_t UNK = 0;       // unknown inbound file lines counted
  int64_t COUNTD = 0;    // duplicate lines counted
  int64_t COUNT = 0;     // group count of the incoming pass
  int64_t COUNTO = 0;    // group count of the outgoing and duplicate passes
  double PCT1 = 0;       // incoming share of the group being closed
  double PCT = 0;        // outgoing share of the group being closed

  WorkingFiles files;

  // Set when a step reported a file failure or a sort could not do its work:
  // the run then ends with status 1, so a script does not post the report.
  bool damaged = false;
};

// Writes one console line ended with CR LF.
void ConsoleLine(RunState& run, std::string_view text);

// "File Error - Please Check File EInOutError/<text>"
void ReportFileFailure(RunState& run, const FileFailure& failure);
// "File handling error occurred. Details: <text>"
void ReportFileHandlingError(RunState& run, const FileFailure& failure);
// A line sort's trouble line on standard error, ended with CR LF.
void ReportSortProblem(RunState& run, const std::optional<std::string>& problem);

}  // namespace vk
