// Folders: where the run is, and what a folder holds.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vk {

// The working directory's absolute path ("." when it cannot be told).
std::string WorkingFolder();

// The names in `folder` (not "." and ".."), in no set order; none when it
// cannot be read.
std::vector<std::string> NamesInFolder(const std::string& folder);

// Whether `path`, links followed, is a regular file. Never opens it, so a
// FIFO there cannot block.
bool IsRegularFile(const std::string& path);

}  // namespace vk
