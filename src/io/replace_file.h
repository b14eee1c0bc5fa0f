// Replaces a file's content whole: the new bytes are written to a new file
// beside it and renamed into place, so a reader sees the old file or the
// new one, never half of one, and the old one stays when writing fails.
#pragma once

#include <string>
#include <string_view>

namespace vk {

// Follows a symbolic link at `path` to the file it names (the path is the
// user's own). The new file gets the old one's permissions, or those of a
// newly created file. Raises a FileFailure; nothing is left behind then.
void ReplaceFile(const std::string& path, std::string_view bytes);

}  // namespace vk
