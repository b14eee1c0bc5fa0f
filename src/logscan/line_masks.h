// The first pass of the line scan: for each 64-byte window of the log's
// text, a mask of its line ends (CR, LF) and a mask of the places where a
// marker could start, known by its first two bytes: " I", "Ex", "Du", "Un".
// Bit k of a mask stands for byte k of the window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace vk {

struct WindowMasks {
  uint64_t line_ends = 0;
  uint64_t candidates = 0;
};

// Fills out[k] for the windows at p + 64 * k, k < windows. The second byte
// of a pair at the window's last byte is the next window's first, so
// p[64 * windows] is read too and must exist.
using MaskFunction = void (*)(const char* p, size_t windows, WindowMasks* out);

// The versions this processor can run, fastest first; the last one is
// plain C++. All give the same masks.
std::span<const MaskFunction> UsableMaskFunctions();

}  // namespace vk
