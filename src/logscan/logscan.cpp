#include "logscan/logscan.h"

#include <cstring>

#include "run/byte_search.h"

namespace vk {

namespace {

constexpr std::string_view kSessionMark = " MUTIL ";
constexpr std::string_view kImportMark = " Import #";
constexpr std::string_view kImportNameMark = " to ";
constexpr std::string_view kExportMark = "Export ";
constexpr std::string_view kDuplicateMark = "Duplicate message found in ";
constexpr std::string_view kUnknownFileMark = "Unknown inbound file ";
constexpr size_t kDateColumn = 40;  // position 41, counted from 1
constexpr size_t kDateLength = 11;

size_t Find(std::string_view line, std::string_view mark) {
  const void* hit = ::memmem(line.data(), line.size(), mark.data(), mark.size());
  return hit ? static_cast<const char*>(hit) - line.data() : std::string_view::npos;
}

}  // namespace

std::string TargetDateText(const Regional& regional, CivilDate today, int32_t days_back) {
  static const int64_t kLastDay = DaysFromCivil({9999, 12, 31});
  static const int64_t kFirstDay = DaysFromCivil({1, 1, 1});
  int64_t day = DaysFromCivil(today) - days_back;
  if (day > kLastDay) day = kLastDay;
  CivilDate target = CivilFromDays(day);
  if (day >= kFirstDay) return DateText(regional, target);
  // Before year 1: the year as "-" and the number of the year before Christ,
  // padded so that the text is longer than the 11 characters compared.
  std::string head = regional.short_months[target.month - 1] + " " +
                     (target.day < 10 ? "0" : "") + std::to_string(target.day) + " -";
  std::string year = std::to_string(1 - target.year);
  size_t width = std::max<size_t>(4, head.size() < kDateLength ? kDateLength + 1 - head.size() : 0);
  if (year.size() < width) year.insert(0, width - year.size(), '0');
  return head + year;
}

bool IsSessionStart(std::string_view line, std::string_view logdate) {
  std::string_view date = line.size() > kDateColumn ? line.substr(kDateColumn, kDateLength) : std::string_view();
  return date == logdate && Find(line, kSessionMark) != std::string_view::npos;
}

std::string_view NameAt(std::string_view line, size_t pos) {
  size_t end = pos;
  while (end < line.size() && line[end] != ' ') ++end;  // names are short: no memchr
  return pos < end ? line.substr(pos, end - pos) : std::string_view();
}

LineFindings ScanLine(std::string_view line) {
  // One pass finds where each marker could start by its first two bytes
  // (" t" for " to "); only those places are compared in full, and the
  // first place of each marker is kept.
  constexpr size_t kNone = std::string_view::npos;
  size_t import_at = kNone, to_at = kNone, export_at = kNone, duplicate_at = kNone, unknown_at = kNone;
  auto first_at = [&](size_t& slot, size_t i, std::string_view mark) {
    if (slot == kNone && i + mark.size() <= line.size() &&
        std::memcmp(line.data() + i, mark.data(), mark.size()) == 0) {
      slot = i;
    }
  };
  static constexpr char kFirsts[] = {' ', ' ', 'E', 'D', 'U'};
  static constexpr char kSeconds[] = {'I', 't', 'x', 'u', 'n'};
  ForEachPairStart(line, kFirsts, kSeconds, [&](size_t i) {
    switch (line[i + 1]) {
      case 'I': first_at(import_at, i, kImportMark); break;
      case 't': first_at(to_at, i, kImportNameMark); break;
      case 'x': first_at(export_at, i, kExportMark); break;
      case 'u': first_at(duplicate_at, i, kDuplicateMark); break;
      case 'n': first_at(unknown_at, i, kUnknownFileMark); break;
    }
  });

  LineFindings found;
  if (import_at != kNone) {
    found.import = true;
    if (to_at != kNone) {
      found.import_named = true;
      found.import_name = NameAt(line, to_at + kImportNameMark.size());
    }
  }
  if (export_at != kNone) {
    found.exported = true;
    found.export_name = NameAt(line, export_at + kExportMark.size());
  }
  if (duplicate_at != kNone) {
    found.duplicate = true;
    found.duplicate_name = NameAt(line, duplicate_at + kDuplicateMark.size());
  }
  found.unknown_file = unknown_at != kNone;
  return found;
}

void DATECHECK(RunState& run) {
  run.LOGDATE = TargetDateText(run.regional, LocalNow().date, run.PARM1);
}

void LOGREAD(RunState& run) {
  WorkingFiles& f = run.files;
  try {
    f.F.OpenRead();
    f.N.OpenWrite();
    f.O.OpenWrite();
    f.D.OpenWrite();
    for (std::string_view line; f.F.NextLine(line);) {
      // Once the session start is seen it stays seen, whatever day later
      // lines belong to; the start line itself is scanned like any other.
      if (!run.BOOL) {
        if (!IsSessionStart(line, run.LOGDATE)) continue;
        run.BOOL = true;
      }
      LineFindings found = ScanLine(line);
      if (found.import) {
        ++run.IMSG;
        if (found.import_named) f.N.WriteLine(found.import_name);
      }
      if (found.exported) {
        ++run.OMSG;
        f.O.WriteLine(found.export_name);
      }
      if (found.duplicate) {
        ++run.COUNTD;
        f.D.WriteLine(found.duplicate_name);
      }
      if (found.unknown_file) ++run.UNK;
    }
  } catch (const FileFailure& failure) {
    ReportFileFailure(run, failure);
  }
  f.F.Close();
  f.N.Close();
  f.O.Close();
  f.D.Close();
}

}  // namespace vk
