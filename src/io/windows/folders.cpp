/*
 * Splits a path by its text alone, and asks Windows for the working folder, for name equality and
 * for a folder's entries. FolderOf and BaseNameOf cut at the same last separator, so
 * FileReplacement can build a temporary name beside its target from the two parts. Names cross to
 * and from the system through Wide and Narrow.
 */
#include "io/folders.h"

#include "io/file_facts.h"
#include "io/windows/win32.h"

namespace vk {

namespace {

// Both "\" and "/" part a path; "C:" before the first part names a drive.
size_t LastSeparator(const std::string& path) { return path.find_last_of("\\/"); }

bool HasDrive(const std::string& path) { return path.size() >= 2 && path[1] == ':'; }

}  // namespace

std::string FolderOf(const std::string& path) {
  const size_t at = LastSeparator(path);
  // "C:notes.txt" gives "C:", the current folder of that drive, and "notes.txt" gives ".".
  if (at == std::string::npos) return HasDrive(path) ? path.substr(0, 2) : std::string(".");
  // The root of a drive, or of the current one, keeps its separator.
  if (at == 0 || (at == 2 && HasDrive(path))) return path.substr(0, at + 1);
  return path.substr(0, at);
}

std::string BaseNameOf(const std::string& path) {
  const size_t at = LastSeparator(path);
  if (at == std::string::npos) return HasDrive(path) ? path.substr(2) : path;
  return path.substr(at + 1);
}

std::string WorkingFolder() {
  // This count includes the closing null and the second call's does not, so the resize below cuts
  // it off.
  const DWORD n = GetCurrentDirectoryW(0, nullptr);
  if (n == 0) return ".";
  std::wstring here(n, L'\0');
  here.resize(GetCurrentDirectoryW(n, here.data()));
  return win32::Narrow(here);
}

// Case is ignored, but spelling is not: "a\b" and "a/b" differ.
bool SamePathName(const std::string& a, const std::string& b) {
  const std::wstring wide_a = win32::Wide(a), wide_b = win32::Wide(b);
  return CompareStringOrdinal(wide_a.data(), static_cast<int>(wide_a.size()), wide_b.data(),
                              static_cast<int>(wide_b.size()), TRUE) == CSTR_EQUAL;
}

std::vector<std::string> NamesInFolder(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW(win32::Wide(folder + "\\*").c_str(), &entry);
  // A folder that cannot be searched gives an empty list, just as an empty one does.
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = win32::Narrow(entry.cFileName);
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return names;
}

}  // namespace vk
