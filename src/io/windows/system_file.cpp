#include "io/system_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <io.h>

#include "io/errors.h"
#include "io/windows/win32.h"

namespace vk {

namespace {

constexpr const char* kNotAPlainFile =
    "not a plain file (a symbolic link, junction, device or pipe stands there)";

// Another program may read a file the run holds open, never write or delete
// it; a file another program holds so is refused with "Access denied".
constexpr DWORD kShareMode = FILE_SHARE_READ;

[[noreturn]] void Refuse(const std::string& path) {
  throw FileErrorFromErrno(EACCES, path).On(path, kNotAPlainFile);
}

OpenedFile Open(const std::string& path, FileAccess access, bool follow_links, DWORD disposition) {
  const DWORD rights = access == FileAccess::kRead    ? GENERIC_READ
                       : access == FileAccess::kWrite ? GENERIC_WRITE
                                                      : FILE_APPEND_DATA | SYNCHRONIZE;
  // A reparse point at the name (symbolic link, junction) is opened as
  // itself, to be refused below, unless the user's own path may use one.
  const DWORD flags = FILE_ATTRIBUTE_NORMAL | (follow_links ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  if (const int fault = FaultBefore(FileOperation::kOpen, path)) throw FileErrorFromErrno(fault, path);
  win32::ScopedHandle handle(CreateFileW(win32::Wide(path).c_str(), rights | FILE_READ_ATTRIBUTES, kShareMode,
                                         nullptr, disposition, flags, nullptr));
  if (!handle.is_valid()) {
    const DWORD error = GetLastError();
    if (error == ERROR_SHARING_VIOLATION) {
      throw FileErrorFromErrno(EWOULDBLOCK, path).On(path, "another program holds it open");
    }
    if (error == ERROR_FILE_EXISTS) throw FileErrorFromErrno(EACCES, path).On(path, kNotAPlainFile);
    // A folder opened for writing is refused before it is seen: say so.
    const DWORD attributes = GetFileAttributesW(win32::Wide(path).c_str());
    if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      throw FileErrorFromErrno(EISDIR, path);
    }
    throw FileErrorFromErrno(win32::ErrnoOf(error), path);
  }
  // Only a file on a disk: a console, printer or pipe could hold the run up.
  if (GetFileType(handle.get()) != FILE_TYPE_DISK) Refuse(path);
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle.get(), &info)) throw FileErrorFromErrno(win32::ErrnoOf(GetLastError()), path);
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && !follow_links) Refuse(path);
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    throw FileErrorFromErrno(EACCES, path).On(path, "that is a folder");
  }
  if (const SharedFile shared = WhenShared(access, info.nNumberOfLinks); shared != SharedFile::kOpen) {
    handle.Close();
    if (shared == SharedFile::kRefuse) throw SharedFileRefused(path);
    if (const int removed = RemoveFileName(path)) throw FileErrorFromErrno(removed, path);
    return Open(path, access, follow_links, CREATE_NEW);
  }
  uint64_t size = (uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  if (access == FileAccess::kWrite && size > 0) {
    // Emptied once it is ours; a file already empty is left as it is.
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(handle.get(), start, nullptr, FILE_BEGIN) || !SetEndOfFile(handle.get())) {
      throw FileErrorFromErrno(win32::ErrnoOf(GetLastError()), path);
    }
    size = 0;
  }
  const int fd = win32::DescriptorOf(handle.Release(), access == FileAccess::kRead ? _O_RDONLY : _O_WRONLY);
  if (fd < 0) throw FileErrorFromErrno(EMFILE, path);
  return {fd, size};
}

}  // namespace

OpenedFile OpenRunFile(const std::string& path, FileAccess access, bool follow_links) {
  const DWORD disposition = access == FileAccess::kWrite ? OPEN_ALWAYS : OPEN_EXISTING;
  return Open(path, access, follow_links, disposition);
}

long ReadSome(int fd, char* data, size_t size) {
  DWORD got = 0;
  if (!ReadFile(win32::HandleOf(fd), data, static_cast<DWORD>(std::min<size_t>(size, 1u << 30)), &got, nullptr)) {
    const DWORD error = GetLastError();
    return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF ? 0 : -win32::ErrnoOf(error);
  }
  return static_cast<long>(got);
}

long ReadAt(int fd, char* data, size_t size, uint64_t offset) {
  // A read at an offset moves a synchronous handle's position: it is put
  // back, so that the next plain read goes on where it stood.
  HANDLE handle = win32::HandleOf(fd);
  LARGE_INTEGER none{}, position{};
  if (!SetFilePointerEx(handle, none, &position, FILE_CURRENT)) return -1;
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD got = 0;
  const bool read = ReadFile(handle, data, static_cast<DWORD>(std::min<size_t>(size, 1u << 30)), &got, &at);
  SetFilePointerEx(handle, position, nullptr, FILE_BEGIN);
  return read ? static_cast<long>(got) : -1;
}

int WriteFully(int fd, const char* data, size_t length, const std::string& name) {
  if (!name.empty()) {
    if (const int fault = FaultBefore(FileOperation::kWrite, name)) return fault;
  }
  constexpr size_t kPiece = 64 << 10;  // as on the other systems
  HANDLE handle = win32::HandleOf(fd);
  size_t done = 0;
  while (done < length) {
    DWORD wrote = 0;
    if (!WriteFile(handle, data + done, static_cast<DWORD>(std::min(length - done, kPiece)), &wrote, nullptr)) {
      return win32::ErrnoOf(GetLastError());
    }
    if (wrote == 0) return ENOSPC;
    done += wrote;
  }
  return 0;
}

int SeekToStart(int fd) {
  LARGE_INTEGER start{};
  return SetFilePointerEx(win32::HandleOf(fd), start, nullptr, FILE_BEGIN) ? 0 : win32::ErrnoOf(GetLastError());
}

int CloseFile(int fd) { return _close(fd) != 0 ? EBADF : 0; }

int RemoveFileName(const std::string& path) {
  if (const int fault = FaultBefore(FileOperation::kRemove, path)) return fault;
  return DeleteFileW(win32::Wide(path).c_str()) ? 0 : win32::ErrnoOf(GetLastError());
}

int OpenScratchDescriptor() {
  // A hidden name of our own, deleted by the system when the handle
  // closes, whatever ends the process.
  static std::atomic<unsigned> made{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = ".veskarune-sort-" + std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(made.fetch_add(1)) + ".tmp";
    HANDLE handle = CreateFileW(win32::Wide(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return -win32::ErrnoOf(GetLastError());
    }
    const int fd = win32::DescriptorOf(handle, _O_RDWR);
    return fd < 0 ? -EMFILE : fd;
  }
  return -EEXIST;
}

}  // namespace vk
