// The program's own global operator new and delete (huge_page_operator_new.cpp,
// linked into the binary): a block of 8 MiB or more is mapped straight from
// the system on transparent huge pages, the rest comes from malloc. Builds
// with a sanitizer keep the sanitizer's own operator new.
#pragma once

#include <cstddef>

namespace vk {

inline constexpr size_t kLargeBlockBytes = size_t{8} << 20;

// The large blocks mapped and not yet given back; always 0 where the
// sanitizer's operator new is in use.
size_t LargeBlocksInUse();

}  // namespace vk
