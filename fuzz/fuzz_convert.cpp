// The first argument, any text: the conversion against a slow reference.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_util.h"
#include "run/setup.h"

namespace {

std::optional<int32_t> Reference(const std::string& text) {
  if (text.size() > 255) return std::nullopt;
  // Only leading blanks are skipped; a trailing one fails later as a non-digit.
  size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos) return std::nullopt;
  bool negative = false;
  // The sign comes before the base prefix: "-$10" is -16, while "$-10" is refused.
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  int base = 10;
  std::string rest = text.substr(i);
  if (rest.rfind("0x", 0) == 0 || rest.rfind("0X", 0) == 0) {
    base = 16, rest = rest.substr(2);
  } else if (!rest.empty() && std::string("$xX").find(rest[0]) != std::string::npos) {
    base = 16, rest = rest.substr(1);
  } else if (!rest.empty() && rest[0] == '%') {
    base = 2, rest = rest.substr(1);
  } else if (!rest.empty() && rest[0] == '&') {
    base = 8, rest = rest.substr(1);
  }
  // Catches a sign or prefix with no digits after it, such as "-" or "0x".
  if (rest.empty()) return std::nullopt;
  const std::string digits = "0123456789abcdef";
  __int128 value = 0;
  for (char c : rest) {
    size_t d = digits.find(static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c));
    if (d == std::string::npos || static_cast<int>(d) >= base) return std::nullopt;
    value = value * base + static_cast<int>(d);
    // Checked after each digit, so the value stays far below the 128-bit limit however many digits
    // follow.
    if (value > 0xFFFFFFFFLL) return std::nullopt;
  }
  if (base == 10) {
    // The sign is applied before the range check, so "-2147483648" passes and "2147483648" does
    // not.
    __int128 v = negative ? -value : value;
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(v);
  }
  // Other bases give a 32-bit pattern, not a bounded number: "$FFFFFFFF" is -1, and "-$FFFFFFFF"
  // is 1 by unsigned wraparound.
  uint32_t pattern = static_cast<uint32_t>(value);
  return static_cast<int32_t>(negative ? 0u - pattern : pattern);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  FUZZ_CHECK(vk::ParseInt32(text) == Reference(text));
  return 0;
}
