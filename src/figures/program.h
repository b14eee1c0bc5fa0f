// The program's name, version and author, as the report's footer and
// --version show them.
#pragma once

namespace vk {

inline constexpr const char* PROG = "Veskarune";
inline constexpr const char* VER = "1.00c";
inline constexpr const char* AUTHOR = "Quelvane";

}  // namespace vk
