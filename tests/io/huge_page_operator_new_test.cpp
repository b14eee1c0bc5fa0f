// The program's operator new: large blocks from the system, the rest from
// malloc, and every block given back to where it came from.
#include "io/huge_page_operator_new.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace vk {
namespace {

#if defined(VESKARUNE_SANITIZED)
constexpr bool kOwnOperatorNew = false;
#else
constexpr bool kOwnOperatorNew = true;
#endif

// How far the mapping that holds `p` reaches past it, from /proc/self/maps;
// 0 when no mapping holds it. (Neighbouring mappings may be listed as one:
// qemu-user lists them so.)
size_t MappedFrom(const void* p) {
  std::FILE* maps = std::fopen("/proc/self/maps", "r");
  if (!maps) return 0;
  const auto at = reinterpret_cast<uintptr_t>(p);
  size_t length = 0;
  for (char line[512]; std::fgets(line, sizeof line, maps);) {
    uintptr_t start, end;
    if (std::sscanf(line, "%" SCNxPTR "-%" SCNxPTR, &start, &end) == 2 && start <= at && at < end) {
      length = end - at;
    }
  }
  std::fclose(maps);
  return length;
}

TEST(HugePageOperatorNew, LargeBlocksAreMappingsOfWholeHugePages) {
  if (!kOwnOperatorNew) GTEST_SKIP() << "built with a sanitizer, whose operator new is in use";
  ASSERT_EQ(LargeBlocksInUse(), 0u);
  auto below = std::make_unique<char[]>(kLargeBlockBytes - 1);  // malloc's
  EXPECT_EQ(LargeBlocksInUse(), 0u);
  auto large = std::make_unique<char[]>(kLargeBlockBytes + 1);
  EXPECT_EQ(LargeBlocksInUse(), 1u);
  // A mapping of its own, rounded up to whole 2 MiB pages: it starts on a
  // page (malloc's blocks start past a header) and reaches that far.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(large.get()) % 4096, 0u);
  EXPECT_GE(MappedFrom(large.get()), kLargeBlockBytes + (size_t{2} << 20));
  large.reset();
  EXPECT_EQ(LargeBlocksInUse(), 0u);
}

TEST(HugePageOperatorNew, LargeAndSmallBlocksComeAndGoInAnyOrder) {
  constexpr size_t kLarge = kLargeBlockBytes;
  std::vector<std::unique_ptr<char[]>> blocks;
  // More large blocks at once than are tracked: the rest come from malloc.
  for (int i = 0; i < 70; ++i) {
    blocks.emplace_back(new char[kLarge + static_cast<size_t>(i)]);
    blocks.back()[0] = static_cast<char>(i);
    blocks.back()[kLarge + static_cast<size_t>(i) - 1] = static_cast<char>(i);
    blocks.emplace_back(new char[16]);
  }
  if (kOwnOperatorNew) {
    EXPECT_EQ(LargeBlocksInUse(), 64u);
  }
  for (size_t i = 0; i < blocks.size(); i += 2) {
    EXPECT_EQ(blocks[i][0], static_cast<char>(i / 2));
    EXPECT_EQ(blocks[i][kLarge + i / 2 - 1], static_cast<char>(i / 2));
  }
  // Freed from the middle and the ends, then reused.
  for (size_t i = 0; i < blocks.size(); i += 3) blocks[i].reset();
  blocks.clear();
  EXPECT_EQ(LargeBlocksInUse(), 0u);
  std::string line(100u << 20, 'x');  // a long line grows through large blocks
  line += "y";
  EXPECT_EQ(line.size(), (100u << 20) + 1);
  EXPECT_EQ(line.back(), 'y');
}

}  // namespace
}  // namespace vk
