// Names from the log are bytes; the outputs that must be UTF-8 (the JSON,
// the page) show each byte that is not part of well-formed UTF-8 as U+FFFD,
// one for each such byte, the same in every output.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vk {

inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD

// The length of the well-formed UTF-8 sequence at text[i] (a byte below
// 0x80 is one), or 0. Overlong forms, surrogates and code points past
// U+10FFFF are not well-formed.
size_t Utf8Length(std::string_view text, size_t i);

// Appends the well-formed sequence at text[i], or U+FFFD when a byte there
// begins none; returns how many bytes of `text` it took (at least one).
size_t AppendUtf8Character(std::string& out, std::string_view text, size_t i);

// `text` with each byte that is not part of a well-formed sequence as
// U+FFFD.
void AppendWellFormedUtf8(std::string& out, std::string_view text);

}  // namespace vk
