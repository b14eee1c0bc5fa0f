// The program's operator new: large blocks from the system, the rest from
// malloc, and every block given back to where it came from.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(LargeBlocks, LargeAndSmallBlocksComeAndGoInAnyOrder) {
  constexpr size_t kLarge = size_t{8} << 20;
  std::vector<std::unique_ptr<char[]>> blocks;
  // More large blocks at once than are tracked: the rest come from malloc.
  for (int i = 0; i < 70; ++i) {
    blocks.emplace_back(new char[kLarge + static_cast<size_t>(i)]);
    blocks.back()[0] = static_cast<char>(i);
    blocks.back()[kLarge + static_cast<size_t>(i) - 1] = static_cast<char>(i);
    blocks.emplace_back(new char[16]);
  }
  for (size_t i = 0; i < blocks.size(); i += 2) {
    EXPECT_EQ(blocks[i][0], static_cast<char>(i / 2));
    EXPECT_EQ(blocks[i][kLarge + i / 2 - 1], static_cast<char>(i / 2));
  }
  // Freed from the middle and the ends, then reused.
  for (size_t i = 0; i < blocks.size(); i += 3) blocks[i].reset();
  blocks.clear();
  std::string line(100u << 20, 'x');  // a long line grows through large blocks
  line += "y";
  EXPECT_EQ(line.size(), (100u << 20) + 1);
  EXPECT_EQ(line.back(), 'y');
}

}  // namespace
