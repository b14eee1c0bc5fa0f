/*
 * Splits a command line in one pass, building each word byte by byte while a flag remembers
 * whether blanks belong to it.
 */
#include "io/arguments.h"

namespace vk {

namespace {

bool Separates(char c) {
  const unsigned char byte = static_cast<unsigned char>(c);
  return byte >= 1 && byte <= 32;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  for (;;) {
    while (i < line.size() && Separates(line[i])) ++i;
    if (i == line.size()) break;
    std::string word;
    bool quoted = false;
    while (i < line.size() && (quoted || !Separates(line[i]))) {
      if (line[i] != '"') {
        word += line[i++];
      } else if (i + 1 < line.size() && line[i + 1] == '"') {
        // Tested before the lone quote, so the flag keeps its state: "a""b c" is the one word ab
        // c.
        i += 2;
      } else {
        quoted = !quoted;
        ++i;
      }
    }
    words.push_back(std::move(word));
  }
  return words;
}

}  // namespace vk
