// One run per folder: a second holder of the same folder, by any path, is
// told it is held elsewhere until the first goes; other folders are free.
// Within one process as between two: on Linux each holder has its own open
// folder, on Windows its own handle of the folder's named object.
#include "io/directory_lock.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_util.h"

namespace vk {
namespace {

using Result = DirectoryLock::Result;

TEST(DirectoryLock, OneHolderPerFolderByAnyPathUntilItGoes) {
  test::TempDir dir;
  std::filesystem::create_directory("other");
  {
    DirectoryLock first;
    ASSERT_EQ(first.Take("."), Result::kTaken);
    EXPECT_EQ(first.Take("."), Result::kTaken);  // already ours
    DirectoryLock second;
    EXPECT_EQ(second.Take(dir.path().c_str()), Result::kHeldElsewhere);
    EXPECT_EQ(second.Take("other/.."), Result::kHeldElsewhere);
    DirectoryLock beside;
    EXPECT_EQ(beside.Take("other"), Result::kTaken);
  }
  DirectoryLock after;
  EXPECT_EQ(after.Take("."), Result::kTaken);  // gone with its holder
  DirectoryLock nowhere;
  EXPECT_EQ(nowhere.Take("no-such-folder"), Result::kUnavailable);
}

}  // namespace
}  // namespace vk
