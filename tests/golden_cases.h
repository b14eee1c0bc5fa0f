// The worked runs kept in tests/golden, by name.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace vk::test {

// The folders of VESKARUNE_GOLDEN_DIR, sorted: one worked run each.
inline std::vector<std::string> GoldenCases() {
  std::vector<std::string> names;
  if (!std::filesystem::is_directory(VESKARUNE_GOLDEN_DIR)) return names;
  for (const auto& entry : std::filesystem::directory_iterator(VESKARUNE_GOLDEN_DIR)) {
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace vk::test
