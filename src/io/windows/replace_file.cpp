#include "io/replace_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>

#include "io/errors.h"
#include "io/folders.h"
#include "io/interrupt.h"
#include "io/system_file.h"
#include "io/windows/win32.h"

namespace vk {

namespace {

// The attributes a replaced file keeps (read-only, hidden and the like);
// those of the system's own bookkeeping are not carried over.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

}  // namespace

// A link at an output's name is refused when the file is replaced, so
// there is none to follow: the path is made whole, nothing more.
std::string ResolvedPath(const std::string& path) {
  const std::wstring wide = win32::Wide(path);
  const DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::wstring full(n, L'\0');
  full.resize(GetFullPathNameW(wide.c_str(), n, full.data(), nullptr));
  return win32::Narrow(full);
}

FileReplacement::FileReplacement(const std::string& path) : target_(ResolvedPath(path)) {
  static std::atomic<unsigned> made{0};
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temp_ = FolderOf(target_) + "\\." + BaseNameOf(target_) + "." + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(made.fetch_add(1)) + ".tmp";
    if (const int fault = FaultBefore(FileOperation::kOpen, target_)) {
      temp_.clear();
      throw FileErrorFromErrno(fault, target_);
    }
    HANDLE handle = CreateFileW(win32::Wide(temp_).c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS) continue;
      temp_.clear();
      const int err = win32::ErrnoOf(error);
      if (err == EACCES || err == EPERM || err == EROFS) throw FolderNotWritable(err, target_);
      throw FileErrorFromErrno(err, target_);
    }
    fd_ = win32::DescriptorOf(handle, _O_WRONLY);
    if (fd_ < 0) {
      DeleteFileW(win32::Wide(temp_).c_str());
      temp_.clear();
      throw FileErrorFromErrno(EMFILE, target_);
    }
  }
  if (fd_ < 0) {
    temp_.clear();
    throw FileErrorFromErrno(EEXIST, target_);
  }
  NoteReplacementUnderWay(temp_);
}

FileReplacement::~FileReplacement() {
  if (fd_ >= 0) CloseFile(fd_);
  if (!temp_.empty()) {
    RemoveFileName(temp_);
    ForgetReplacement(temp_);
  }
}

void FileReplacement::Write(std::string_view bytes) {
  if (int err = WriteFully(fd_, bytes.data(), bytes.size(), target_)) throw FileErrorFromErrno(err, target_);
}

void FileReplacement::Commit(std::span<const FileIdentity> keep) {
  int err = CloseFile(fd_);
  fd_ = -1;
  if (err != 0) throw FileErrorFromErrno(err, target_);
  StopIfInterrupted();
  const std::wstring target = win32::Wide(target_);
  const std::optional<FileFacts> now = CheckBeforeReplacing(target_, keep);
  const DWORD old_attributes = now ? GetFileAttributesW(target.c_str()) : INVALID_FILE_ATTRIBUTES;
  const bool read_only = old_attributes != INVALID_FILE_ATTRIBUTES && (old_attributes & FILE_ATTRIBUTE_READONLY);
  // A read-only file is replaced as on the other systems, where the folder's
  // permission decides: the new one is read-only in its turn.
  if (read_only) SetFileAttributesW(target.c_str(), old_attributes & ~FILE_ATTRIBUTE_READONLY);
  if (const int fault = FaultBefore(FileOperation::kRename, target_)) err = fault;
  if (err != 0 || !MoveFileExW(win32::Wide(temp_).c_str(), target.c_str(), now ? MOVEFILE_REPLACE_EXISTING : 0)) {
    if (err == 0) err = win32::ErrnoOf(GetLastError());
    if (read_only) SetFileAttributesW(target.c_str(), old_attributes);
    throw FileErrorFromErrno(err, target_);
  }
  ForgetReplacement(temp_);
  temp_.clear();
  if (old_attributes != INVALID_FILE_ATTRIBUTES && (old_attributes & kKeptAttributes)) {
    SetFileAttributesW(target.c_str(), old_attributes & kKeptAttributes);
  }
}

}  // namespace vk
