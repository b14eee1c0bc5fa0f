// Any double: the share text against a slow reference that expands the
// double's exact binary value in decimal with big-integer arithmetic.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_util.h"
#include "tally/rows.h"

namespace {

// A non-negative integer in base 10^9, least significant limb first.
struct BigInt {
  // Every limb stays below 10^9, and there is at least one limb, because Decimal reads back()
  // without a check.
  std::vector<uint32_t> limbs{0};
  void Multiply(uint32_t factor) {
    uint64_t carry = 0;
    for (uint32_t& limb : limbs) {
      // The product of two 32-bit values plus the carry fits in 64 bits, so no step overflows.
      uint64_t v = static_cast<uint64_t>(limb) * factor + carry;
      limb = static_cast<uint32_t>(v % 1000000000u);
      carry = v / 1000000000u;
    }
    while (carry) {
      limbs.push_back(static_cast<uint32_t>(carry % 1000000000u));
      carry /= 1000000000u;
    }
  }
  std::string Decimal() const {
    std::string s = std::to_string(limbs.back());
    char buf[16];
    for (size_t i = limbs.size() - 1; i-- > 0;) {
      // Lower limbs keep their leading zeros: limbs {5, 1} must read 1000000005, not 15.
      std::snprintf(buf, sizeof buf, "%09u", limbs[i]);
      s += buf;
    }
    return s;
  }
};

// Rounds twice, first to 17 significant digits and then to three decimals, so a value can end
// differently than if it were rounded once.
std::string Reference(double x) {
  if (std::isnan(x)) return "     Nan";
  if (std::isinf(x)) return x > 0 ? "    +Inf" : "    -Inf";
  std::string sign = std::signbit(x) ? "-" : "";
  x = std::fabs(x);
  // x = mantissa * 2^exponent exactly.
  int exponent = 0;
  double fraction = std::frexp(x, &exponent);
  // The fraction is 0 or in [0.5, 1) and has at most 53 bits, so scaling by 2^53 gives a whole
  // number and loses nothing.
  uint64_t mantissa = static_cast<uint64_t>(std::ldexp(fraction, 53));
  exponent -= 53;
  BigInt n;
  n.limbs = {static_cast<uint32_t>(mantissa % 1000000000u)};
  for (uint64_t rest = mantissa / 1000000000u; rest; rest /= 1000000000u) {
    n.limbs.push_back(static_cast<uint32_t>(rest % 1000000000u));
  }
  long decimals = 0;  // x = n / 10^decimals
  for (; exponent > 0; --exponent) n.Multiply(2);
  // Halving is multiplying by 5 and moving the decimal point one place: 1/4 becomes 25 with
  // decimals = 2.
  for (; exponent < 0; ++exponent, ++decimals) n.Multiply(5);
  std::string digits = n.Decimal();
  // May be zero or negative: digits "5" with three decimals is 0.005, and point is -2.
  long point = static_cast<long>(digits.size()) - decimals;  // digits before the point
  size_t lead = digits.find_first_not_of('0');
  if (lead == std::string::npos) {
    digits = "0", point = 1;
  } else {
    digits = digits.substr(lead);
    point -= static_cast<long>(lead);
  }
  // 17 significant digits, halves to even.
  if (digits.size() > 17) {
    std::string kept = digits.substr(0, 17), rest = digits.substr(17);
    bool up = rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos) ||
              (rest[0] == '5' && rest.find_first_not_of('0', 1) == std::string::npos && (kept.back() - '0') % 2 == 1);
    if (up) {
      int i = 16;
      while (i >= 0 && kept[i] == '9') kept[i--] = '0';
      // Seventeen nines carry out of the front: the digits become 1 and sixteen zeros, and the
      // point moves right by one.
      if (i < 0) {
        kept = "1" + kept.substr(0, 16);
        ++point;
      } else {
        ++kept[i];
      }
    }
    digits = kept;
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const long n_digits = static_cast<long>(digits.size());
  // Positions before the first digit or past the last read as zero, so the loops below need no
  // bounds checks.
  auto at = [&](long i) { return i >= 0 && i < n_digits ? digits[i] : '0'; };
  long dropped = point + 3;
  bool up = at(dropped) >= '5';
  // A dropped 4 also rounds up when nines follow it up to the last two digits and the second last
  // is 8 or 9: 1.0004999999999985 gives 1.001.
  if (at(dropped) == '4' && dropped + 1 <= n_digits - 3 && (digits[n_digits - 2] == '8' || digits[n_digits - 2] == '9')) {
    up = true;
    for (long i = dropped + 1; i <= n_digits - 3; ++i) up = up && digits[i] == '9';
  }
  std::string fixed;  // integer part and three decimals
  // Starting at point - 1 for small values guarantees one integer digit: 0.005 yields "0005",
  // later cut to "0.005".
  for (long i = std::min(0L, point - 1); i < dropped; ++i) fixed += at(i);
  if (up) {
    long i = static_cast<long>(fixed.size()) - 1;
    while (i >= 0 && fixed[i] == '9') fixed[i--] = '0';
    if (i < 0) fixed = "1" + fixed; else ++fixed[i];
  }
  size_t int_len = fixed.size() - 3;
  size_t skip = 0;
  while (skip + 1 < int_len && fixed[skip] == '0') ++skip;
  std::string text = sign + fixed.substr(skip, int_len - skip) + "." + fixed.substr(int_len);
  return text.size() < 8 ? std::string(8 - text.size(), ' ') + text : text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 8) {
    double x;
    std::memcpy(&x, data, 8);
    FUZZ_CHECK(vk::ShareText(x) == Reference(x));
  }
  if (size >= 16) {
    // The shares the count passes really make.
    uint64_t a, b;
    std::memcpy(&a, data, 8);
    std::memcpy(&b, data + 8, 8);
    // Dropping two bits keeps total within 1 to 2^62, so the + 1 cannot overflow, and count lands
    // within 1 to total.
    int64_t total = static_cast<int64_t>(b >> 2) + 1;
    int64_t count = static_cast<int64_t>(a >> 2) % total + 1;
    double share = vk::Share(count, total);
    FUZZ_CHECK(vk::ShareText(share) == Reference(share));
  }
  return 0;
}
