// What the Windows side of the platform layer shares: names between the
// program's bytes (the ANSI code page, as a Windows console program has them)
// and the system's UTF-16, and system errors as errno.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

namespace vk::win32 {

// A name or text in the ANSI code page as the system's wide text, and back.
std::wstring Wide(const std::string& text);
std::string Narrow(const std::wstring& text, UINT code_page = CP_ACP);

// The errno that stands for a Windows system error, so that the one table
// of file failures (errors.cpp) serves both platforms.
int ErrnoOf(DWORD error);

// The handle behind a C runtime descriptor.
HANDLE HandleOf(int fd);

// A C runtime descriptor for `handle`, which it then owns; -1 (and the
// handle closed) when the runtime has no room.
int DescriptorOf(HANDLE handle, int flags);

// A handle closed when it goes, unless it was released to a new owner.
class ScopedHandle {
 public:
  explicit ScopedHandle(HANDLE handle) : handle_(handle) {}
  ~ScopedHandle() { Close(); }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;

  // False for the two values the system gives for no handle.
  bool is_valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE get() const { return handle_; }
  // Closes it now.
  void Close() {
    if (is_valid()) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }
  // Hands it over: it is no longer closed here.
  HANDLE Release() {
    const HANDLE released = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return released;
  }

 private:
  HANDLE handle_;
};

}  // namespace vk::win32
