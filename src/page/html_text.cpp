/*
 * Escapes byte by byte: ASCII is handled by the switch here, while a byte of 0x80 or more goes to
 * AppendUtf8Character, whose return value says how many bytes to move on.
 */
#include "page/html_text.h"

#include "figures/utf8.h"

namespace vk {

void AppendHtmlText(std::string& out, std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      i += AppendUtf8Character(out, text, i);
      continue;
    }
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        // Tab and newline lie below 0x20 too, so they also become U+FFFD.
        if (c < 0x20 || c == 0x7F) {
          out += kReplacementCharacter;
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
}

std::string HtmlText(std::string_view text) {
  std::string out;
  AppendHtmlText(out, text);
  return out;
}

}  // namespace vk
