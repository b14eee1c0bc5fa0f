// The rooms of src/ point one way: a file includes the headers of its own
// room and of the rooms its library links, never of one above it. The
// rooms and what each links are the build's own (src/CMakeLists.txt
// writes them to rooms.txt), so a new arrow up fails here before review.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "test_util.h"

namespace fs = std::filesystem;

namespace vk {
namespace {

// Each room and the rooms its files may include, itself among them.
std::map<std::string, std::set<std::string>> RoomsOfTheBuild() {
  std::map<std::string, std::set<std::string>> rooms;
  std::ifstream in(VESKARUNE_ROOMS_FILE);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string room;
    words >> room;
    room.pop_back();  // "io:"
    for (std::string below; words >> below;) rooms[room].insert(below);
  }
  return rooms;
}

TEST(Rooms, IncludeOnlyTheRoomsBelow) {
  const std::map<std::string, std::set<std::string>> rooms = RoomsOfTheBuild();
  ASSERT_FALSE(rooms.empty()) << "no rooms in " VESKARUNE_ROOMS_FILE;
  const fs::path src = fs::path(VESKARUNE_SOURCE_DIR) / "src";
  std::set<std::string> folders;
  for (const auto& entry : fs::directory_iterator(src)) {
    if (entry.is_directory()) folders.insert(entry.path().filename().string());
  }
  const std::regex include("^#include \"([a-z_]+)/[^\"]+\"");
  size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
    ++files;
    const fs::path relative = entry.path().lexically_relative(src);
    const std::string room = relative.begin()->string();
    ASSERT_TRUE(rooms.count(room)) << relative << " is in no room: src/" << room
                                   << " is not the folder of a library of src/CMakeLists.txt";
    std::ifstream in(entry.path());
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      ++number;
      std::smatch m;
      if (!std::regex_search(line, m, include) || !folders.count(m[1])) continue;
      EXPECT_TRUE(rooms.at(room).count(m[1])) << relative.string() << ":" << number << " includes a header of " << m[1]
                                              << ", a room above " << room << " or beside it";
    }
  }
  EXPECT_GT(files, 100u);
}

}  // namespace
}  // namespace vk
