#include "logscan/logscan.h"

#include <cstring>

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
  if (pos >= line.size()) return {};
  size_t end = line.find(' ', pos);
  return line.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
}

LineFindings ScanLine(std::string_view line) {
  LineFindings found;
  if (Find(line, kImportMark) != std::string_view::npos) {
    found.import = true;
    size_t to = Find(line, kImportNameMark);
    if (to != std::string_view::npos) {
      found.import_named = true;
      found.import_name = NameAt(line, to + kImportNameMark.size());
    }
  }
  if (size_t at = Find(line, kExportMark); at != std::string_view::npos) {
    found.exported = true;
    found.export_name = NameAt(line, at + kExportMark.size());
  }
  if (size_t at = Find(line, kDuplicateMark); at != std::string_view::npos) {
    found.duplicate = true;
    found.duplicate_name = NameAt(line, at + kDuplicateMark.size());
  }
  found.unknown_file = Find(line, kUnknownFileMark) != std::string_view::npos;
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
    while (!f.F.AtEnd()) {
      std::string_view line = f.F.ReadLine();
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
