/*
 * Builds the padded and right-aligned fields of tally rows, and tells a finished row's kind from
 * its text alone. The count passes write names and counts through the padding and alignment
 * helpers. The merges then pick leaders and partners by where the first percent sign stands or by
 * the row's length, and narrow count fields with KeepLastColumns. Nothing here keeps state; a
 * returned view points into static dots or into its argument, which must outlive it.
 */
#include "tally/rows.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace vk {

using namespace layout;

std::string_view NameFieldPadding(size_t length) {
  static constexpr std::string_view kDots = "........................................";
  static_assert(kDots.size() == kNameWidth);
  return length < kNameWidth ? kDots.substr(length) : std::string_view();
}

std::string NameField(std::string_view name) {
  std::string field(name);
  field += NameFieldPadding(name.size());
  return field;
}

std::string RightAligned(std::string_view text, size_t width) {
  std::string out;
  if (text.size() < width) out.assign(width - text.size(), ' ');
  out += text;
  return out;
}

std::string RightAligned(int64_t count, size_t width) {
  return RightAligned(std::to_string(count), width);
}

size_t FirstPercentColumn(std::string_view row) {
  size_t at = row.find('%');
  return at == std::string_view::npos ? 0 : at + 1;
}

bool HasLongName(std::string_view row) { return row.size() > kNameWidth && row[kNameWidth] != ' '; }

bool IsOutgoingCountRow(std::string_view row) {
  return !HasLongName(row) && FirstPercentColumn(row) == kOutgoingPercentColumn;
}

size_t IncomingCountExcess(std::string_view row) {
  // Only a count that fills its field from its first column can be wider.
  const size_t first = kCountStart - 1;  // index of the field's first column
  // A count of 12345678 in a 7-column field starts at column 44 right after the space at 43 and
  // gives an excess of 1; a padded count has a space at 44 and gives 0.
  if (row.size() <= first || row[first - 1] != ' ' || row[first] == ' ') return 0;
  size_t end = first;
  while (end < row.size() && row[end] >= '0' && row[end] <= '9') ++end;
  size_t digits = end - first;
  return digits > kIncomingCountWidth ? digits - kIncomingCountWidth : 0;
}

bool CarriesIncomingCount(std::string_view row) {
  // With that excess of 1, the percent sign is expected at column 61 instead of 60.
  return !HasLongName(row) && FirstPercentColumn(row) == kIncomingPercentColumn + IncomingCountExcess(row);
}

bool IsDuplicateCountRow(std::string_view row) {
  return !HasLongName(row) && row.size() == kDuplicateCountEnd;
}

bool SameEcho(std::string_view a, std::string_view b) {
  a = a.substr(0, kNameWidth);
  b = b.substr(0, kNameWidth);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

std::string_view KeepLastColumns(std::string_view field, size_t width) {
  size_t start = field.find_first_not_of(' ');
  if (start == std::string_view::npos) start = field.size();
  size_t digits = field.size() - start;
  // For width 5, "   123456" comes back as "123456", while 28 spaces and a 3 come back as four
  // spaces and the 3. A blank field has no digits and yields blanks.
  if (digits > width) return field.substr(start);
  return field.substr(field.size() > width ? field.size() - width : 0);
}

}  // namespace vk
