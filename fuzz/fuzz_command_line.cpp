// Any bytes as a whole command line: the splitting into words against a
// plain reference, a character at a time through two states.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_util.h"
#include "io/arguments.h"

namespace {

std::vector<std::string> Reference(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false, quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if (c == '"') {
      in_word = true;
      if (i + 1 < line.size() && line[i + 1] == '"') {
        ++i;  // a pair: both dropped, quoting as it was
      } else {
        quoted = !quoted;
      }
    } else if (c >= 1 && c <= 32 && !quoted) {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else {
      word += static_cast<char>(c);
      in_word = true;
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  FUZZ_CHECK(vk::SplitCommandLine(line) == Reference(line));
  return 0;
}
