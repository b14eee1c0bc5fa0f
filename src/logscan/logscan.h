// The log scan: the target day, and the names and counters taken from the
// mail utility's log from the target day's first session start onwards.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "io/regional.h"
#include "logscan/line_masks.h"
#include "run/run_state.h"

namespace vk {

// `today` minus `days_back` days; a day after 31 December 9999 is taken as
// that day.
CivilDate TargetDay(CivilDate today, int32_t days_back);

// "MMM DD YYYY" of `today` minus `days_back` days. A day after 31 December
// 9999 is taken as that day; a day before 1 January of year 1 gives a text
// longer than 11 characters, which no session-start line can match.
std::string TargetDateText(const Regional& regional, CivilDate today, int32_t days_back);

// A session-start line of the target day: " MUTIL " in the line and the (up
// to) 11 characters from position 41 equal to `logdate`.
bool IsSessionStart(std::string_view line, std::string_view logdate);

// Offset in `text` of the first session-start line of `logdate`, or npos.
// `text` holds whole lines, each ended by CR or LF (the last may lack its end).
size_t FindSessionStart(std::string_view text, std::string_view logdate);

// The three name lists the scan fills, and the names of unknown inbound
// files for a sink that keeps them.
enum class NameList { kIncoming, kOutgoing, kDuplicate, kUnknownFile };
class NameSink {
 public:
  virtual ~NameSink() = default;
  virtual void Add(NameList list, std::string_view name) = 0;
  // Asked once per scan: a sink that says no is never given an unknown
  // file's name, and the scan spends nothing on it.
  virtual bool KeepsUnknownFileNames() const { return false; }
};

// Scans whole lines of log text, ended as for FindSessionStart. Each marker
// counts once per line, at its first place; a name is the characters after
// it up to the next space or the line's end:
// - " Import #" counts an import; the name after the line's first " to ",
//   if it has one, goes to the incoming list;
// - "Export " counts an export; the name after it goes to the outgoing list;
// - "Duplicate message found in " counts a duplicate; the name after it goes
//   to the duplicate list;
// - "Unknown inbound file " counts an unknown file; the name after it goes
//   to the sink if it keeps such names.
// A line's count is made before its name is passed on, so when passing a
// name on fails, the counts still include that line.
void ScanLines(std::string_view text, ScanCounts& counts, NameSink& names);

// The name lists are LOGREAD's three output files; the names of unknown
// files are kept in the run state, and only when an export needs them.
class NameListFiles final : public NameSink {
 public:
  explicit NameListFiles(RunState& run)
      : lists_{&run.files.incoming_names, &run.files.outgoing_names, &run.files.duplicate_names},
        unknown_files_(run.exports.wanted() ? &run.unknown_file_names : nullptr) {}
  void Add(NameList list, std::string_view name) override {
    if (list == NameList::kUnknownFile) {
      unknown_files_->append(name);
      unknown_files_->push_back('\n');
      return;
    }
    lists_[static_cast<int>(list)]->WriteLine(name);
  }
  bool KeepsUnknownFileNames() const override { return unknown_files_ != nullptr; }

 private:
  TextFile* lists_[3];
  std::string* unknown_files_;
};

// The same scan with the names going straight to LOGREAD's files: the
// scan calls them for most lines, and a call it can see through is cheaper.
void ScanLines(std::string_view text, ScanCounts& counts, NameListFiles& names);

// The scan as done with one version of the line masks; every version the
// processor can run finds the same. ScanLines uses the fastest.
void ScanLinesWith(MaskVersion version, std::string_view text, ScanCounts& counts, NameSink& names);

// DATECHECK: sets the target date from today's date and the days back.
void FixTargetDate(RunState& run);

// LOGREAD: reads the log, writes the three name lists and counts what it
// finds from the target day's first session start on. A file failure in
// the scan is reported and ends the scan; closing a file that is not open
// afterwards (the log was missing) is fatal.
void ScanLog(RunState& run);

}  // namespace vk
