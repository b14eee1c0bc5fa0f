// How a merged row becomes a report row: the fix-ups for rows whose counts
// fit the report's fields, and a layout from the parsed figures for rows
// with wider counts.
#include <algorithm>
#include <cctype>

#include "report/report.h"
#include "tally/row_layout.h"
#include "tally/rows.h"

namespace vk {

using namespace layout;

namespace {

// Inserts `text` so that it starts at column `col`, or appends it when the
// row is shorter than col - 1.
void InsertAt(std::string& row, size_t col, std::string_view text) {
  row.insert(std::min(row.size(), col - 1), text);
}

// Removes up to `n` columns from column `col`, as far as they exist.
void RemoveAt(std::string& row, size_t col, size_t n) {
  if (row.size() >= col) row.erase(col - 1, n);
}

bool SpaceAt(const std::string& row, size_t col) { return col <= row.size() && row[col - 1] == ' '; }

// The figures of a merged row in one of its known shapes, with counts of any
// width: the shapes as the merges write them, nothing else.
struct RowFigures {
  std::string_view in, in_share, out, out_share, dup;
  bool duplicate_only = false;
};

class RowParser {
 public:
  explicit RowParser(std::string_view tail) : rest_(tail) {}

  bool Literal(char c) {
    if (rest_.empty() || rest_[0] != c) return false;
    rest_.remove_prefix(1);
    return true;
  }

  // A count right-aligned in `width` columns, or wider with no space before.
  bool Count(size_t width, std::string_view& digits) {
    size_t spaces = 0;
    while (spaces < rest_.size() && rest_[spaces] == ' ') ++spaces;
    size_t end = spaces;
    while (end < rest_.size() && std::isdigit(static_cast<unsigned char>(rest_[end]))) ++end;
    size_t n = end - spaces;
    if (n == 0 || (n <= width ? end != width : spaces != 0)) return false;
    digits = rest_.substr(spaces, n);
    rest_.remove_prefix(end);
    return true;
  }

  // A share: 8 columns, three decimals, then "%".
  bool Share(std::string_view& share) {
    constexpr size_t kPoint = kShareWidth - 4;
    if (rest_.size() <= kShareWidth || rest_[kShareWidth] != '%') return false;
    std::string_view field = rest_.substr(0, kShareWidth);
    size_t start = field.find_first_not_of(' ');
    if (start == std::string_view::npos || start >= kPoint || field[kPoint] != '.') return false;
    for (size_t i = start; i < kShareWidth; ++i) {
      if (i != kPoint && !std::isdigit(static_cast<unsigned char>(field[i]))) return false;
    }
    share = field;
    rest_.remove_prefix(kShareWidth + 1);
    return true;
  }

  bool AtEnd() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

std::optional<RowFigures> ParseFigures(std::string_view row) {
  if (row.size() < kNameFieldEnd || row.substr(kNameWidth, 2) != " :") return std::nullopt;
  std::string_view tail = row.substr(kNameFieldEnd);
  RowFigures f;
  RowParser incoming(tail);
  if (incoming.Literal(' ') && incoming.Count(kIncomingCountWidth, f.in) && incoming.Literal(' ') &&
      incoming.Share(f.in_share)) {
    if (incoming.AtEnd()) return f;
    RowParser in_out = incoming;
    if (in_out.Count(kInOutOutgoingWidth, f.out) && in_out.Literal(' ') && in_out.Share(f.out_share)) {
      if (in_out.AtEnd()) return f;
      if (in_out.Count(kInOutDuplicateWidth, f.dup) && in_out.AtEnd()) return f;
      return std::nullopt;
    }
    f.out = f.out_share = {};
    if (incoming.Count(kIncomingDuplicateWidth, f.dup) && incoming.AtEnd()) return f;
    return std::nullopt;
  }
  f = RowFigures{};
  RowParser outgoing(tail);
  if (outgoing.Literal(' ') && outgoing.Count(kOutgoingOnlyCountWidth, f.out) && outgoing.Literal(' ') &&
      outgoing.Share(f.out_share) && outgoing.AtEnd()) {
    return f;
  }
  f = RowFigures{};
  RowParser duplicate(tail);
  if (duplicate.Literal(' ') && duplicate.Count(kDuplicateCountWidth, f.dup) && duplicate.AtEnd()) {
    f.duplicate_only = true;
    return f;
  }
  return std::nullopt;
}

bool WiderThanReportFields(const RowFigures& f) {
  return f.in.size() > kReportCountWidth || f.out.size() > kReportCountWidth ||
         (!f.duplicate_only && f.dup.size() > kReportDuplicateWidth);
}

std::string LaidOut(std::string_view row, const RowFigures& f) {
  std::string out(row.substr(0, kNameFieldEnd));
  if (f.duplicate_only) return out + RightAligned(f.dup, kReportDuplicateOnlyEnd - kNameFieldEnd);
  const std::string_view zero_share = "   0.000";
  out += RightAligned(f.in.empty() ? "0" : f.in, kReportCountWidth);
  out += " ";
  out += f.in_share.empty() ? zero_share : f.in_share;
  out += "%";
  out += RightAligned(f.out.empty() ? "0" : f.out, kReportCountWidth);
  out += " ";
  out += f.out_share.empty() ? zero_share : f.out_share;
  out += "%";
  if (!f.dup.empty()) out += RightAligned(f.dup, kReportDuplicateWidth);
  return out;
}

}  // namespace

// The fix-ups, each named after the row shape it completes. They run in
// this order, each on the row as the ones before left it. Each tests a row
// only by its length and by a space at one column, so a row of another
// shape passes through them unchanged.
namespace {

// "0.000%" ends at the "%" of the share field it fills.
constexpr std::string_view kZeroShare = "0.000%";
constexpr size_t ZeroShareColumn(size_t percent_column) { return percent_column - (kZeroShare.size() - 1); }

// An outgoing-only row gets an incoming count of 0 (at the last column of
// the incoming count field) and share 0.000, which push its outgoing
// figures 7 columns on; taking those 7 columns back off after the
// incoming "%" leaves the outgoing count in the in-out row's 5 columns.
void CompleteOutgoingOnlyRow(std::string& row) {
  constexpr size_t kLastIncomingCountColumn = kCountStart + kIncomingCountWidth - 1;
  if (row.size() == kOutgoingOnlyRowLength && SpaceAt(row, kLastIncomingCountColumn)) {
    InsertAt(row, kLastIncomingCountColumn, "0");
  }
  if (row.size() == kOutgoingOnlyRowLength + 1 && SpaceAt(row, ZeroShareColumn(kIncomingPercentColumn))) {
    InsertAt(row, ZeroShareColumn(kIncomingPercentColumn), kZeroShare);
  }
  if (row.size() == kOutgoingOnlyRowLength + 1 + kZeroShare.size()) {
    RemoveAt(row, kIncomingPercentColumn + 1, 1 + kZeroShare.size());
  }
}

// An incoming count row, or a nameless row, gets an outgoing count of 0 and
// share 0.000 after its incoming figures.
void CompleteIncomingOnlyRow(std::string& row) {
  if (row.size() < kInOutOutgoingEnd && !row.empty()) InsertAt(row, kIncomingPercentColumn + 1, "    0");
  if (row.size() < ZeroShareColumn(kInOutRowLength) && !row.empty()) {
    InsertAt(row, ZeroShareColumn(kInOutRowLength), "    0.000%");
  }
}

// An incoming-duplicate row gets an outgoing count of 0 and share 0.000
// between its incoming and duplicate figures, which push the duplicate
// count 7 columns on; taking those 7 columns back off after the outgoing
// "%" leaves it in the in-out-duplicate row's 4 columns.
void CompleteIncomingDuplicateRow(std::string& row) {
  if (row.size() == kWithDuplicatesRowLength && SpaceAt(row, kInOutOutgoingEnd)) {
    InsertAt(row, kInOutOutgoingEnd, "0");
  }
  if (row.size() == kWithDuplicatesRowLength + 1 && SpaceAt(row, kInOutRowLength + 1)) {
    InsertAt(row, ZeroShareColumn(kInOutRowLength), kZeroShare);
  }
  if (row.size() == kWithDuplicatesRowLength + 1 + kZeroShare.size()) {
    RemoveAt(row, kInOutRowLength + 1, 1 + kZeroShare.size());
  }
}

// Every row: the incoming count field narrowed from 7 columns to the
// report's 5.
void NarrowIncomingCount(std::string& row) { RemoveAt(row, kReportCutColumn, kReportCutWidth); }

}  // namespace

std::string ApplyFixUps(std::string row) {
  CompleteOutgoingOnlyRow(row);
  CompleteIncomingOnlyRow(row);
  CompleteIncomingDuplicateRow(row);
  NarrowIncomingCount(row);
  return row;
}

std::optional<std::string> LayOutFromFigures(std::string_view row) {
  if (HasLongName(row)) return std::nullopt;
  std::optional<RowFigures> figures = ParseFigures(row);
  if (!figures) return std::nullopt;
  return LaidOut(row, *figures);
}

std::string ReportRow(std::string_view row) {
  if (HasLongName(row)) return std::string(row);
  if (std::optional<RowFigures> figures = ParseFigures(row); figures && WiderThanReportFields(*figures)) {
    return LaidOut(row, *figures);
  }
  return ApplyFixUps(std::string(row));
}

}  // namespace vk
