// Tally rows built from their parts, for the tests of the passes that read
// and write them.
#pragma once

#include <cstdint>
#include <string>

#include "tally/rows.h"

namespace vk::test {

inline std::string InRow(const std::string& name, int64_t count, const char* share = "  62.500") {
  return NameField(name) + " :" + " " + RightAligned(count, 7) + " " + share + "%";
}

inline std::string OutRow(const std::string& name, int64_t count, const char* share = "  60.000") {
  return NameField(name) + " :" + " " + RightAligned(count, 29) + " " + share + "%";
}

inline std::string DupRow(const std::string& name, int64_t count) {
  return NameField(name) + " :" + " " + RightAligned(count, 45);
}

// An outgoing count and share as they follow another field.
inline std::string OutField(int64_t count, size_t width, const char* share = "  60.000") {
  return RightAligned(count, width) + " " + share + "%";
}

inline std::string OutOnlyRow(const std::string& name, int64_t count) {
  return NameField(name) + " :" + " " + OutField(count, 22);
}

}  // namespace vk::test
