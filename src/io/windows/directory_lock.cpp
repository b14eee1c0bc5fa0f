#include "io/directory_lock.h"

#include <cstdio>

#include "io/windows/win32.h"

namespace vk {

// A named mutex, in the namespace every session shares (a scheduled task
// runs in one of its own), named by the folder's volume and file index:
// the same folder by any path, and nothing left on the disk. The system
// removes it when the last handle goes, also when a run is killed.
DirectoryLock::~DirectoryLock() {
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

DirectoryLock::Result DirectoryLock::Take(const char* directory) {
  if (handle_ != -1) return Result::kTaken;
  BY_HANDLE_FILE_INFORMATION info;
  {
    const win32::ScopedHandle folder(CreateFileW(win32::Wide(directory).c_str(), FILE_READ_ATTRIBUTES,
                                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folder.is_valid() || !GetFileInformationByHandle(folder.get(), &info)) return Result::kUnavailable;
  }
  wchar_t name[96];
  std::swprintf(name, sizeof name / sizeof name[0], L"Global\\veskarune-%08lx-%08lx%08lx",
                static_cast<unsigned long>(info.dwVolumeSerialNumber), static_cast<unsigned long>(info.nFileIndexHigh),
                static_cast<unsigned long>(info.nFileIndexLow));
  win32::ScopedHandle mutex(CreateMutexW(nullptr, FALSE, name));
  const DWORD error = GetLastError();
  if (!mutex.is_valid()) {
    // Made by another user, whose mutex we may not open: held all the same.
    return error == ERROR_ACCESS_DENIED ? Result::kHeldElsewhere : Result::kUnavailable;
  }
  if (error == ERROR_ALREADY_EXISTS) return Result::kHeldElsewhere;
  handle_ = reinterpret_cast<intptr_t>(mutex.Release());
  return Result::kTaken;
}

}  // namespace vk
