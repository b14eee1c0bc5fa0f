// The page's text: what comes from the log as HTML (every name is
// hostile until escaped).
#pragma once

#include <string>
#include <string_view>

namespace vk {

// `text` for HTML text and quoted attribute values alike: & < > " ' as
// character references; a byte that is not part of valid UTF-8, and a
// control character (which HTML does not allow in text), as U+FFFD.
void AppendHtmlText(std::string& out, std::string_view text);
std::string HtmlText(std::string_view text);

}  // namespace vk
