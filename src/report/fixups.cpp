#include <cctype>

#include "report/report.h"
#include "tally/rows.h"

namespace vk {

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
    if (rest_.size() < 9 || rest_[8] != '%') return false;
    std::string_view field = rest_.substr(0, 8);
    size_t start = field.find_first_not_of(' ');
    if (start == std::string_view::npos || start > 3 || field[4] != '.') return false;
    for (size_t i = start; i < 8; ++i) {
      if (i != 4 && !std::isdigit(static_cast<unsigned char>(field[i]))) return false;
    }
    share = field;
    rest_.remove_prefix(9);
    return true;
  }

  bool AtEnd() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

std::optional<RowFigures> ParseFigures(std::string_view row) {
  if (row.size() < 42 || row.substr(kNameWidth, 2) != " :") return std::nullopt;
  std::string_view tail = row.substr(42);
  RowFigures f;
  RowParser incoming(tail);
  if (incoming.Literal(' ') && incoming.Count(7, f.in) && incoming.Literal(' ') && incoming.Share(f.in_share)) {
    if (incoming.AtEnd()) return f;
    RowParser in_out = incoming;
    if (in_out.Count(5, f.out) && in_out.Literal(' ') && in_out.Share(f.out_share)) {
      if (in_out.AtEnd()) return f;
      if (in_out.Count(4, f.dup) && in_out.AtEnd()) return f;
      return std::nullopt;
    }
    f.out = f.out_share = {};
    if (incoming.Count(19, f.dup) && incoming.AtEnd()) return f;
    return std::nullopt;
  }
  f = RowFigures{};
  RowParser outgoing(tail);
  if (outgoing.Literal(' ') && outgoing.Count(22, f.out) && outgoing.Literal(' ') &&
      outgoing.Share(f.out_share) && outgoing.AtEnd()) {
    return f;
  }
  f = RowFigures{};
  RowParser duplicate(tail);
  if (duplicate.Literal(' ') && duplicate.Count(45, f.dup) && duplicate.AtEnd()) {
    f.duplicate_only = true;
    return f;
  }
  return std::nullopt;
}

constexpr size_t kReportCountWidth = 5;
constexpr size_t kReportDupWidth = 4;
constexpr size_t kReportDupOnlyWidth = 43;  // the duplicate count ends at column 85

bool WiderThanReportFields(const RowFigures& f) {
  return f.in.size() > kReportCountWidth || f.out.size() > kReportCountWidth ||
         (!f.duplicate_only && f.dup.size() > kReportDupWidth);
}

std::string LaidOut(std::string_view row, const RowFigures& f) {
  std::string out(row.substr(0, 42));
  if (f.duplicate_only) return out + RightAligned(f.dup, kReportDupOnlyWidth);
  const std::string_view zero_share = "   0.000";
  out += RightAligned(f.in.empty() ? "0" : f.in, kReportCountWidth);
  out += " ";
  out += f.in_share.empty() ? zero_share : f.in_share;
  out += "%";
  out += RightAligned(f.out.empty() ? "0" : f.out, kReportCountWidth);
  out += " ";
  out += f.out_share.empty() ? zero_share : f.out_share;
  out += "%";
  if (!f.dup.empty()) out += RightAligned(f.dup, kReportDupWidth);
  return out;
}

}  // namespace

std::string ApplyFixUps(std::string row) {
  if (row.size() == 75 && SpaceAt(row, 50)) InsertAt(row, 50, "0");
  if (row.size() == 76 && SpaceAt(row, 55)) InsertAt(row, 55, "0.000%");
  if (row.size() == 82) RemoveAt(row, 61, 7);
  if (row.size() < 65 && !row.empty()) InsertAt(row, 61, "    0");
  if (row.size() < 70 && !row.empty()) InsertAt(row, 70, "    0.000%");
  if (row.size() == 79 && SpaceAt(row, 65)) InsertAt(row, 65, "0");
  if (row.size() == 80 && SpaceAt(row, 76)) InsertAt(row, 70, "0.000%");
  if (row.size() == 86) RemoveAt(row, 76, 7);
  RemoveAt(row, 43, 3);
  return row;
}

std::string ReportRow(std::string_view row) {
  if (HasLongName(row)) return std::string(row);
  if (std::optional<RowFigures> figures = ParseFigures(row); figures && WiderThanReportFields(*figures)) {
    return LaidOut(row, *figures);
  }
  return ApplyFixUps(std::string(row));
}

}  // namespace vk
