// The worked runs of tests/golden as files: every clone holds them, and
// where the shared reference lies beside the checkout, they are its copy.
// No program is run here, so these run once whatever builds the tree has.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "golden_cases.h"
#include "test_util.h"

namespace fs = std::filesystem;

namespace vk::test {
namespace {

// The five worked runs are in every clone: without them the worked runs of
// tests/e2e/golden_test.cpp would not run at all.
TEST(Golden, TheRepositoryHoldsTheWorkedRuns) {
  EXPECT_EQ(GoldenCases(),
            (std::vector<std::string>{"case-variants", "duplicates-mix", "four-echoes", "missing-log", "nameless-row"}))
      << "in " VESKARUNE_GOLDEN_DIR;
}

// Every file of a folder, by its path below it, with its bytes.
std::map<std::string, std::string> FilesOf(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files[entry.path().lexically_relative(folder).string()] = ReadFile(entry.path());
  }
  return files;
}

// The copy is the shared reference, byte for byte, where the reference is
// laid beside the checkout (a newcomer's clone may not have it).
TEST(Golden, TheCopyIsTheSharedReference) {
  if (!fs::is_directory(VESKARUNE_SHARED_GOLDEN_DIR)) {
    GTEST_SKIP() << "no shared reference at " VESKARUNE_SHARED_GOLDEN_DIR " to hold the copy to";
  }
  const auto shared = FilesOf(VESKARUNE_SHARED_GOLDEN_DIR), copy = FilesOf(VESKARUNE_GOLDEN_DIR);
  for (const auto& [path, bytes] : shared) {
    const auto found = copy.find(path);
    EXPECT_TRUE(found != copy.end() && found->second == bytes) << path << " differs from the shared reference";
  }
  for (const auto& [path, bytes] : copy) EXPECT_TRUE(shared.count(path)) << path << " is not in the shared reference";
}

}  // namespace
}  // namespace vk::test
