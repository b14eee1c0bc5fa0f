// Any bytes as HTML text: the page's escaping against a plain reference.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_util.h"
#include "page/html_text.h"

namespace {

std::string Reference(const std::string& text) {
  std::string out;
  for (unsigned char c : vk::fuzz::WithReplacements(text)) {
    const char* entity = c == '&'    ? "&amp;"
                         : c == '<'  ? "&lt;"
                         : c == '>'  ? "&gt;"
                         : c == '"'  ? "&quot;"
                         : c == '\'' ? "&#39;"
                                     : nullptr;
    if (entity) {
      out += entity;
    } else if (c < 0x20 || c == 0x7F) {
      out += "\xEF\xBF\xBD";  // no control character in HTML text
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  FUZZ_CHECK(vk::HtmlText(text) == Reference(text));
  return 0;
}
