/*
 * Splits paths at their last slash as plain text, and asks the system only for the working folder
 * and a folder's names.
 */
#include "io/folders.h"

#include <cstdlib>
#include <dirent.h>

#include "io/file_facts.h"

namespace vk {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  // "/tmp" gives "/", "a/b" gives "a", and "a/b/" gives "a/b", since a trailing slash counts as
  // the last one.
  return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string WorkingFolder() {
  // Given a null buffer, realpath allocates the result, so it must be freed; free accepts the null
  // of a failure.
  char* here = ::realpath(".", nullptr);
  std::string folder = here ? here : ".";
  std::free(here);
  return folder;
}

bool SamePathName(const std::string& a, const std::string& b) { return a == b; }

std::vector<std::string> NamesInFolder(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

}  // namespace vk
