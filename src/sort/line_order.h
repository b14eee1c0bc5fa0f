// The order of the line sort, which the merges and the exports rely on:
// bytes compared unsigned after folding a-z to A-Z (nothing else is
// folded), a line that is a prefix of another first (so empty lines lead),
// and lines equal under that folding ordered by their raw bytes. The order
// is total: only equal lines compare equal.
#pragma once

#include <string_view>

namespace vk {

// <0, 0, >0 as `a` sorts before, equal to, or after `b`.
int CompareLines(std::string_view a, std::string_view b);

}  // namespace vk
