// Outputs on Windows: a replaced file keeps what its owner set on the old
// one (read-only, hidden), a second name of the old file keeps the old
// bytes, and a symbolic link at the name is refused, its target untouched.
#include "io/replace_file.h"

#include <gtest/gtest.h>

#include <windows.h>  // (its ReplaceFile macro is why the suite is not called so)

#include "test_util.h"

namespace vk {
namespace {

constexpr DWORD kMarks = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN;

Status Replace(const std::string& path, const std::string& text) {
  return ReplaceFileWith(path, {}, [&](const PieceSink& sink) { sink(text); });
}

TEST(WindowsOutput, KeepsTheReadOnlyAndHiddenMarksOfTheOldFile) {
  const DWORD cases[] = {0, FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_HIDDEN, kMarks};
  for (DWORD marks : cases) {
    SCOPED_TRACE(testing::Message() << "marks " << marks);
    test::TempDir dir;
    test::WriteFile("day.json", "old\n");
    ASSERT_TRUE(SetFileAttributesA("day.json", marks == 0 ? FILE_ATTRIBUTE_NORMAL : marks));
    EXPECT_EQ(Replace("day.json", "new\n").reason(), "");
    EXPECT_EQ(test::ReadFile("day.json"), "new\n");
    EXPECT_EQ(GetFileAttributesA("day.json") & kMarks, marks);
    EXPECT_EQ(test::FilesBelow("."), std::vector<std::string>{"day.json"});  // no new file left beside it
    SetFileAttributesA("day.json", FILE_ATTRIBUTE_NORMAL);  // for the folder's removal
  }
}

TEST(WindowsOutput, ASecondNameKeepsTheOldBytes) {
  test::TempDir dir;
  test::WriteFile("day.json", "old\n");
  ASSERT_TRUE(CreateHardLinkA("other.json", "day.json", nullptr));
  EXPECT_EQ(Replace("day.json", "new\n").reason(), "");
  EXPECT_EQ(test::ReadFile("day.json"), "new\n");
  EXPECT_EQ(test::ReadFile("other.json"), "old\n");
}

TEST(WindowsOutput, ASymbolicLinkAtTheNameIsRefused) {
  test::TempDir dir;
  test::WriteFile("target.json", "old\n");
  CreateSymbolicLinkA("day.json", "target.json", SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
  const DWORD made = GetFileAttributesA("day.json");
  if (made == INVALID_FILE_ATTRIBUTES || !(made & FILE_ATTRIBUTE_REPARSE_POINT)) {
    GTEST_SKIP() << "no symbolic link could be made here (wine 8 reports one made and makes none; Windows "
                    "makes one for an administrator or in developer mode)";
  }
  const Status refused = Replace("day.json", "new\n");
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.reason().find("Access denied"), std::string::npos) << refused.reason();
  EXPECT_EQ(test::ReadFile("target.json"), "old\n");
  EXPECT_TRUE(GetFileAttributesA("day.json") & FILE_ATTRIBUTE_REPARSE_POINT);
}

}  // namespace
}  // namespace vk
