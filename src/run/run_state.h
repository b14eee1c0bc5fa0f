// The state one run shares between its steps, and the working file table.
//
// Steps are plain functions over a RunState. They pass data to each other only
// through the working files; the counters and texts here are all they share.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"
#include "figures/figures.h"
#include "io/directory_lock.h"
#include "io/errors.h"
#include "io/folders.h"
#include "io/locale.h"
#include "io/text_file.h"
#include "run/ledger.h"

namespace vk {

// Names of the working files, the log and the report.
inline constexpr const char* kLogFile = "logs" VK_FOLDER_SEPARATOR "mutil.log";
inline constexpr const char* kIncomingNames = "logread.txt";
inline constexpr const char* kOutgoingNames = "logreado.txt";
inline constexpr const char* kDuplicateNames = "logreaddp.txt";
inline constexpr const char* kSortedIncoming = "logread1.txt";
inline constexpr const char* kSortedOutgoing = "logreado1.txt";
inline constexpr const char* kSortedDuplicates = "logreadp1.rpt";
inline constexpr const char* kWithoutBlanks = "logreado2.txt";
inline constexpr const char* kCountRows = "logread.rpt";
inline constexpr const char* kSortedCountRows = "echocnt.rpt";
inline constexpr const char* kMergedRows = "echocount.rpt";
inline constexpr const char* kSortedMergedRows = "echocwd.rpt";
inline constexpr const char* kFinalRows = "echocomb.rpt";
inline constexpr const char* kReport = "countech.rpt";
inline constexpr const char* kUnusedDupes = "logdupe.txt";

// One handle per working file, named after what it holds.
struct WorkingFiles {
  // The mail utility's logs (input only), read one after another as one log.
  std::vector<std::unique_ptr<TextFile>> logs;
  TextFile incoming_names;      // the echo of each import, in log order
  TextFile outgoing_names;      // the echo of each export
  TextFile duplicate_names;     // the echo of each duplicate
  TextFile sorted_incoming;     // incoming names, sorted
  TextFile sorted_outgoing;     // outgoing names, sorted
  TextFile sorted_duplicates;   // duplicate names, sorted
  TextFile without_blanks;      // sorted outgoing names, later the sorted merged rows, without empty lines
  TextFile count_rows;          // an incoming and an outgoing count row per echo
  TextFile sorted_count_rows;   // count rows, sorted: an echo's outgoing row before its incoming row
  TextFile merged_rows;         // in-out rows, then the duplicate count rows appended
  TextFile sorted_merged_rows;  // merged and duplicate rows, sorted
  TextFile final_rows;          // one row per echo with its duplicates merged in
  TextFile report;              // the report
  TextFile unused_dupes;        // bound, never opened; deleted if present

  void BindAll(const std::vector<std::string>& log_paths);
};

// Every working file, its name and its handle, in the order the clean-up
// deletes them: the one list that binds, deletes and guards them.
struct WorkingFile {
  const char* name;
  TextFile WorkingFiles::*handle;
};
inline constexpr WorkingFile kWorkingFiles[] = {
    {kIncomingNames, &WorkingFiles::incoming_names}, {kDuplicateNames, &WorkingFiles::duplicate_names},
    {kOutgoingNames, &WorkingFiles::outgoing_names}, {kSortedDuplicates, &WorkingFiles::sorted_duplicates},
    {kUnusedDupes, &WorkingFiles::unused_dupes},     {kSortedOutgoing, &WorkingFiles::sorted_outgoing},
    {kWithoutBlanks, &WorkingFiles::without_blanks}, {kSortedIncoming, &WorkingFiles::sorted_incoming},
    {kCountRows, &WorkingFiles::count_rows},         {kSortedCountRows, &WorkingFiles::sorted_count_rows},
    {kMergedRows, &WorkingFiles::merged_rows},       {kSortedMergedRows, &WorkingFiles::sorted_merged_rows},
    {kFinalRows, &WorkingFiles::final_rows},
};

struct RunState {
  // Input of the run: the arguments after the program name, the regional
  // settings, the clock, and where console text goes. main() sets them from
  // the process; tests set their own (a fixed day, captured consoles).
  std::vector<std::string> args;
  Regional regional = Regional::English();
  std::function<LocalTime()> clock = LocalNow;
  std::FILE* console = stdout;
  std::FILE* errors = stderr;
  // Standard output was closed when the run started: the summary is lost.
  bool console_lost = false;
  // The logs the run reads, as one log, in this order.
  std::vector<std::string> log_paths = {kLogFile};
  // --rotated: the rotated logs beside each log are among log_paths.
  bool rotated = false;
  // With a history kept: the first day before `chosen` that the history
  // lacks whole, which the scan counts from when the logs hold it.
  std::function<std::optional<CivilDate>(CivilDate chosen)> first_day_to_fill;

  // Held from StartRun to the end, so that two runs never share the files.
  DirectoryLock directory_lock;

  // What the steps found, set afresh by StartRun.
  int32_t days_back = 0;         // from today to the chosen day
  std::string bbs_name;          // the BBS name words, each preceded by one space
  std::string chosen_date_text;  // "MMM DD YYYY" of the chosen day
  bool session_found = false;    // the chosen day's first session start has been seen
  Totals counts;
  // The logs the scan read, in the order it read them: the files given,
  // oldest first, less those that could hold nothing of the chosen day.
  std::vector<std::string> logs_read;

  WorkingFiles files;
  // What the scan and the count passes learn for the outputs beside the
  // report (run/ledger.h).
  Ledger ledger;

  // What the outputs beside the report (exports and the like) need the
  // run to keep in its ledger: the groups, when an output was asked for.
  bool keep_figures = false;
  // The names of the unknown inbound files are kept too (an output lists
  // them).
  bool keep_unknown_file_names = false;
  // The days are followed and counted apart (an output shows each day).
  bool follow_days = false;
  CivilDate today{};              // the run's own date, by its clock
  CivilDate chosen_day{};         // the day chosen_date_text names
  LocalTime footer_time{};        // the time the footer shows
  // Set when the first log read begins on or after the chosen day while a
  // rotated log beside it was not read: the line that says so. The run
  // then ends with status 1.
  std::string rotated_log_unread;

  // Cleared when a step reported a file failure or a sort could not do its
  // work: the run then ends with status 1, so a script does not post the
  // report, and its figures say they may be short.
  bool complete = true;
};

// The BBS name as the outputs show it: the words without the space before
// the first.
std::string_view BbsName(const RunState& run);

// Writes one console line ended with CR LF.
void ConsoleLine(RunState& run, std::string_view text);

// "File Error - Please Check File EInOutError/<text>" on the console, then
// "veskarune: FILE: cause" on standard error when the failure names a file.
void ReportFileFailure(RunState& run, const FileFailure& failure);
// "File handling error occurred. Details: <text>", then the same line.
void ReportFileHandlingError(RunState& run, const FileFailure& failure);
// One line on standard error, ended with CR LF, after the console's lines
// so far.
void ErrorLine(RunState& run, std::string_view text);
// A line sort's trouble line on standard error; marks the run not complete.
void ReportSortProblem(RunState& run, const Status& sorted);

}  // namespace vk
