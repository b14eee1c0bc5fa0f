// Folders: where the run is, and what a folder holds.
#pragma once

#include <string>
#include <vector>

// The folder separator of the paths the program makes itself; a path the
// user gives may use either where the system takes both.
#if defined(_WIN32)
#define VK_FOLDER_SEPARATOR "\\"
#else
#define VK_FOLDER_SEPARATOR "/"
#endif

namespace vk {

// The folder part of `path`: "." for a bare name, the root for a name in
// the root, else everything before the last separator.
std::string FolderOf(const std::string& path);

// The last part of `path`, after its last separator.
std::string BaseNameOf(const std::string& path);

// The working directory's absolute path ("." when it cannot be told).
std::string WorkingFolder();

// Whether two absolute paths name the same place: byte for byte on POSIX,
// letter case aside on Windows, whose file names ignore it.
bool SamePathName(const std::string& a, const std::string& b);

// The names in `folder` (not "." and ".."), in no set order; none when it
// cannot be read.
std::vector<std::string> NamesInFolder(const std::string& folder);

}  // namespace vk
