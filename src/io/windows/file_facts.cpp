#include "io/file_facts.h"

#include <cstring>

#include "io/system_file.h"
#include "io/windows/win32.h"

namespace vk {

namespace {

std::optional<FileFacts> Facts(const std::string& path, DWORD flags, Status* why) {
  // No access to the file's data is asked for, so no sharing rule stands
  // in the way, and a device or pipe is looked at, never read.
  win32::ScopedHandle handle(CreateFileW(win32::Wide(path).c_str(), FILE_READ_ATTRIBUTES,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr));
  if (!handle.is_valid()) {
    if (why) *why = Status::Failure(std::strerror(win32::ErrnoOf(GetLastError())));
    return std::nullopt;
  }
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(handle.get(), &info);
  const DWORD type = GetFileType(handle.get());
  if (!known) {
    // A device: no file information, and never a file of ours.
    return FileFacts{FileKind::kOther, 0, 1, FileIdentity{0, 0}};
  }
  FileKind kind = FileKind::kRegular;
  if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    kind = FileKind::kOther;  // seen only when not followed
  } else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    kind = FileKind::kDirectory;
  } else if (type != FILE_TYPE_DISK) {
    kind = FileKind::kOther;
  }
  return FileFacts{kind, (uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow, info.nNumberOfLinks,
                   FileIdentity{info.dwVolumeSerialNumber, (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow}};
}

}  // namespace

std::optional<FileFacts> FactsOf(const std::string& path, Status* why) { return Facts(path, 0, why); }

std::optional<FileFacts> FactsAtName(const std::string& path) {
  return Facts(path, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

Status MakeEmptyFile(const std::string& path) {
  if (const int fault = FaultBefore(FileOperation::kOpen, path)) return Status::Failure(std::strerror(fault));
  const win32::ScopedHandle handle(CreateFileW(win32::Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                               CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle.is_valid()) return Status::Failure(std::strerror(win32::ErrnoOf(GetLastError())));
  return Status();
}

void RemoveName(const std::string& path) { RemoveFileName(path); }

}  // namespace vk
