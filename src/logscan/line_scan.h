// The scan of the log's lines: the markers counted and the echo names
// passed on from whole lines of log text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "figures/figures.h"
#include "io/text_file.h"
#include "simd/level.h"

namespace vk {

class DayTracker;

// The three name lists the scan fills, and the names of unknown inbound
// files for a sink that keeps them.
enum class NameList { kIncoming, kOutgoing, kDuplicate, kUnknownFile };
class NameSink {
 public:
  virtual ~NameSink() = default;
  virtual void Add(NameList list, std::string_view name) = 0;
  // The bytes written to a list so far: each name with the CR LF that ends
  // its line, or for the unknown files' names the LF that ends each (none
  // for a sink that keeps none). Where the days begin in the lists
  // (logscan/days.h).
  virtual uint64_t Written(NameList list) const = 0;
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
// name on fails, the counts still include that line. With `days`, the scan
// also follows the days of the lines (logscan/days.h).
void ScanLines(std::string_view text, Totals& counts, NameSink& names, DayTracker* days = nullptr);

// The name lists are LOGREAD's three output files; the names of unknown
// files are kept in the run's ledger, and only when an output needs them.
class NameListFiles final : public NameSink {
 public:
  // `unknown_files` keeps the unknown files' names, each ended by a LF;
  // none when no output needs them.
  NameListFiles(TextFile& incoming, TextFile& outgoing, TextFile& duplicates, std::string* unknown_files)
      : lists_{&incoming, &outgoing, &duplicates}, unknown_files_(unknown_files) {}
  void Add(NameList list, std::string_view name) override {
    if (list == NameList::kUnknownFile) {
      unknown_files_->append(name);
      unknown_files_->push_back('\n');
      return;
    }
    lists_[static_cast<int>(list)]->WriteLine(name);
  }
  bool KeepsUnknownFileNames() const override { return unknown_files_ != nullptr; }
  uint64_t Written(NameList list) const override {
    if (list == NameList::kUnknownFile) return unknown_files_ ? unknown_files_->size() : 0;
    return lists_[static_cast<int>(list)]->written();
  }

 private:
  TextFile* lists_[3];
  std::string* unknown_files_;
};

// The same scan with the names going straight to LOGREAD's files: the
// scan calls them for most lines, and a call it can see through is cheaper.
void ScanLines(std::string_view text, Totals& counts, NameListFiles& names, DayTracker* days = nullptr);

// The scan at one level, which this processor must run; every level finds
// the same. ScanLines runs at ActiveLevel().
void ScanLinesAt(SimdLevel level, std::string_view text, Totals& counts, NameSink& names,
                 DayTracker* days = nullptr);

}  // namespace vk
