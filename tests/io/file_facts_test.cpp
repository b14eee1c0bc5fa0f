// What a path holds, as the run asks it: the kind of thing, links followed
// or not, its names, and an empty file made only where nothing stands.
#include "io/file_facts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "test_util.h"

namespace fs = std::filesystem;

namespace vk {
namespace {

TEST(FileFacts, KindsLinksAndNames) {
  test::TempDir dir;  // the working directory while it lives
  test::WriteFile("file", "12345");
  fs::create_directory("folder");
  ASSERT_EQ(::mkfifo("fifo", 0600), 0);  // looked at, never opened: no block
  fs::create_symlink("file", "link");
  fs::create_symlink("nowhere", "dangling");
  fs::create_hard_link("file", "second");
  struct Case {
    const char* path;
    std::optional<FileKind> followed;  // FactsOf
    std::optional<FileKind> at_name;   // FactsAtName
  };
  const Case cases[] = {
      {"file", FileKind::kRegular, FileKind::kRegular},
      {"folder", FileKind::kDirectory, FileKind::kDirectory},
      {"fifo", FileKind::kOther, FileKind::kOther},
      {"link", FileKind::kRegular, FileKind::kOther},
      {"dangling", std::nullopt, FileKind::kOther},
      {"missing", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::optional<FileFacts> followed = FactsOf(c.path);
    const std::optional<FileFacts> at_name = FactsAtName(c.path);
    EXPECT_EQ(followed ? std::optional(followed->kind) : std::nullopt, c.followed);
    EXPECT_EQ(at_name ? std::optional(at_name->kind) : std::nullopt, c.at_name);
  }
  // One file by three ways to it; its size and its two names.
  const FileFacts file = *FactsOf("file");
  EXPECT_EQ(file.size, 5u);
  EXPECT_EQ(file.links, 2u);
  EXPECT_EQ(IdentityOf("link"), file.identity);
  EXPECT_EQ(IdentityOf("second"), file.identity);
  EXPECT_NE(IdentityOf("folder"), file.identity);
  EXPECT_EQ(IdentityOf("missing"), std::nullopt);
  Status why;
  EXPECT_EQ(FactsOf("missing", &why), std::nullopt);
  EXPECT_FALSE(why.ok());
  EXPECT_EQ(why.reason(), "No such file or directory");
}

TEST(FileFacts, AnEmptyFileIsMadeOnlyWhereNothingStands) {
  test::TempDir dir;
  test::WriteFile("taken", "kept");
  fs::create_symlink("taken", "link");
  fs::create_symlink("nowhere", "dangling");
  EXPECT_TRUE(MakeEmptyFile("new").ok());
  EXPECT_EQ(FactsOf("new")->size, 0u);
  EXPECT_EQ(MakeEmptyFile("taken").reason(), "File exists");
  EXPECT_EQ(MakeEmptyFile("link").reason(), "File exists");
  EXPECT_EQ(MakeEmptyFile("dangling").reason(), "File exists");  // never made through a link
  EXPECT_FALSE(fs::exists("nowhere"));
  EXPECT_EQ(test::ReadFile("taken"), "kept");
  RemoveName("new");
  RemoveName("new");  // nothing there: nothing happens
  EXPECT_FALSE(fs::exists("new"));
}

}  // namespace
}  // namespace vk
