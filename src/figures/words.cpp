/*
 * Joins counts to their nouns and breaks text into lines at spaces; SplitAtSpaces returns views
 * into the caller's text, which must outlive them, while WrapWords copies what it is given into
 * its lines.
 */
#include "figures/words.h"

namespace vk {

std::string Plural(int64_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::vector<std::string_view> SplitAtSpaces(std::string_view text) {
  std::vector<std::string_view> words;
  for (size_t space; (space = text.find(' ')) != std::string_view::npos; text.remove_prefix(space + 1)) {
    words.push_back(text.substr(0, space));
  }
  words.push_back(text);
  return words;
}

std::vector<std::string> WrapWords(std::string_view lead, const std::vector<std::string_view>& words, size_t width,
                                   std::string_view indent) {
  std::vector<std::string> lines;
  std::string line(lead);
  bool holds_a_word = false;
  for (std::string_view word : words) {
    // The 1 is the space not yet added: at width 10, a line of 6 bytes takes a word of 3 but not
    // one of 4.
    if (holds_a_word && line.size() + 1 + word.size() > width) {
      lines.push_back(std::move(line));
      line.assign(indent);
    } else if (holds_a_word) {
      line += ' ';
    }
    line += word;
    holds_a_word = true;
  }
  lines.push_back(std::move(line));
  return lines;
}

}  // namespace vk
