// Any bytes as a JSON string of the exports: the writer against a plain
// reference (each byte that is not part of well-formed UTF-8 becomes
// U+FFFD, as the README says; quotes, backslashes and control characters
// escaped as JSON has them), and the text read back by the library.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "export/json_writer.h"
#include "fuzz_util.h"

namespace {

std::string Reference(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : vk::fuzz::WithReplacements(text)) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char code[8];
          std::snprintf(code, sizeof code, "\\u%04x", c);
          out += code;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  vk::JsonWriter json;
  json.String(text);
  FUZZ_CHECK(json.text() == Reference(text));
  FUZZ_CHECK(nlohmann::json::parse(json.text()).get<std::string>() == vk::fuzz::WithReplacements(text));
  return 0;
}
