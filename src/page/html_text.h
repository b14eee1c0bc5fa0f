// The page's text: what comes from the log as HTML (every name is
// hostile until escaped), and the page's own counted words.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vk {

// `text` for HTML text and quoted attribute values alike: & < > " ' as
// character references; a byte that is not part of valid UTF-8, and a
// control character (which HTML does not allow in text), as U+FFFD.
void AppendHtmlText(std::string& out, std::string_view text);
std::string HtmlText(std::string_view text);

// A count and its noun, "1 day" or "3 days", as the page words them.
std::string Plural(int64_t count, std::string_view one, std::string_view many);

}  // namespace vk
