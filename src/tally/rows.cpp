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

double Share(int64_t count, int64_t total) {
  long double share = static_cast<long double>(count) / static_cast<long double>(total);
  share = share * 1000;
  share = share / 10;
  return static_cast<double>(share);
}

namespace {

// Adds one unit in the last place of a string of decimal digits.
void IncrementDigits(std::string& digits) {
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
}

}  // namespace

std::string ShareText(double share) {
  if (std::isnan(share)) return RightAligned("Nan", 8);
  if (std::isinf(share)) return RightAligned(share > 0 ? "+Inf" : "-Inf", 8);

  // 17 significant digits, rounded half to even from the exact value, with
  // the trailing zeros dropped: a short exact expansion stays short.
  char buf[64];
  auto result = std::to_chars(buf, buf + sizeof buf, share, std::chars_format::scientific, 16);
  std::string_view sci(buf, result.ptr - buf);
  bool negative = sci.front() == '-';
  if (negative) sci.remove_prefix(1);
  size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e)) {
    if (c != '.') digits += c;
  }
  int exponent = std::atoi(std::string(sci.substr(e + 1)).c_str());
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  // digits[i] stands for 10^(exponent - i); the first dropped digit is the
  // fourth decimal, at index exponent + 4.
  const long n = static_cast<long>(digits.size());
  const long dropped = exponent + 4;
  auto digit_at = [&](long i) { return i >= 0 && i < n ? digits[i] : '0'; };
  char first_dropped = digit_at(dropped);
  bool round_up = first_dropped >= '5';
  if (first_dropped == '4' && dropped + 1 <= n - 3 && (digits[n - 2] == '8' || digits[n - 2] == '9')) {
    round_up = true;
    for (long i = dropped + 1; i <= n - 3; ++i) {
      if (digits[i] != '9') round_up = false;
    }
  }

  // Integer part and three decimals as one digit string, then the rounding.
  // Index `exponent` is the units digit; indices below 0 are leading zeros.
  std::string fixed;
  for (long i = std::min<long>(0, exponent); i < dropped; ++i) fixed += digit_at(i);
  if (round_up) IncrementDigits(fixed);
  size_t int_len = fixed.size() - 3;
  size_t lead = 0;
  while (lead + 1 < int_len && fixed[lead] == '0') ++lead;
  std::string text = negative ? "-" : "";
  text.append(fixed, lead, int_len - lead);
  text += '.';
  text.append(fixed, int_len);
  return RightAligned(text, 8);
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
  if (row.size() <= first || row[first - 1] != ' ' || row[first] == ' ') return 0;
  size_t end = first;
  while (end < row.size() && row[end] >= '0' && row[end] <= '9') ++end;
  size_t digits = end - first;
  return digits > kIncomingCountWidth ? digits - kIncomingCountWidth : 0;
}

bool CarriesIncomingCount(std::string_view row) {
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
  if (digits > width) return field.substr(start);
  return field.substr(field.size() > width ? field.size() - width : 0);
}

}  // namespace vk
