// Words as every output writes them: a count with its noun, and text
// wrapped at a width at its spaces. The report's own layout is fixed and
// uses neither.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vk {

// A count and its noun: "1 day", "3 days".
std::string Plural(int64_t count, std::string_view one, std::string_view many);

// The words of `text` between its spaces, empty ones too (where two
// spaces stand together), so that joining them with spaces gives `text`.
std::vector<std::string_view> SplitAtSpaces(std::string_view text);

// The lines of `words` after `lead`, one space between two words of a
// line, each line broken before a word that would take it past `width`;
// the lines after the first begin with `indent`. A line holds at least one
// word, however long (the caller cuts it if it must).
std::vector<std::string> WrapWords(std::string_view lead, const std::vector<std::string_view>& words, size_t width,
                                   std::string_view indent);

}  // namespace vk
