/*
 * Walks bytes from left to right: Utf8Length judges one sequence, AppendUtf8Character copies it or
 * substitutes for a single byte, and AppendWellFormedUtf8 repeats that to the end.
 */
#include "figures/utf8.h"

namespace vk {

size_t Utf8Length(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  size_t length;
  unsigned char low = 0x80, high = 0xBF;  // the bounds of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // The size test comes first, so a sequence cut off by the end of the text gives 0 without
  // reading past it.
  if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (size_t k = 2; k < length; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return length;
}

size_t AppendUtf8Character(std::string& out, std::string_view text, size_t i) {
  const size_t length = Utf8Length(text, i);
  if (length == 0) {
    out += kReplacementCharacter;
    // Only one byte is passed over: E2 82 41 gives two replacements, then "A".
    return 1;
  }
  out.append(text.substr(i, length));
  return length;
}

void AppendWellFormedUtf8(std::string& out, std::string_view text) {
  for (size_t i = 0; i < text.size();) i += AppendUtf8Character(out, text, i);
}

}  // namespace vk
