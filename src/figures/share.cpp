#include "figures/share.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace vk {

namespace {

std::string PaddedTo8(std::string_view text, size_t width) {
  std::string out;
  if (text.size() < width) out.assign(width - text.size(), ' ');
  out += text;
  return out;
}

}  // namespace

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
  if (std::isnan(share)) return PaddedTo8("Nan", 8);
  if (std::isinf(share)) return PaddedTo8(share > 0 ? "+Inf" : "-Inf", 8);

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
  return PaddedTo8(text, 8);
}

std::string SharePercent(int64_t count, int64_t total) {
  if (count == 0) return "0.000%";
  std::string text = ShareText(Share(count, total));
  text.erase(0, text.find_first_not_of(' '));
  return text + "%";
}

}  // namespace vk
