/*
 * Answers what a path leads to, creates empty files and removes names through POSIX calls. Both
 * lookups share one conversion from the stat record and differ in how they treat a symbolic link.
 */
#include "io/file_facts.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/system_file.h"

namespace vk {

namespace {

FileFacts FactsFrom(const struct stat& st) {
  const FileKind kind = S_ISREG(st.st_mode) ? FileKind::kRegular : S_ISDIR(st.st_mode) ? FileKind::kDirectory : FileKind::kOther;
  // Inode numbers are unique only within one device, so the identity needs both.
  return FileFacts{kind, static_cast<uint64_t>(st.st_size), static_cast<uint64_t>(st.st_nlink),
                   FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)}};
}

}  // namespace

std::optional<FileFacts> FactsOf(const std::string& path, Status* why) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    if (why) *why = Status::Failure(std::strerror(errno));
    return std::nullopt;
  }
  return FactsFrom(st);
}

// A symbolic link is not followed: it comes back as kOther, even when its target is gone.
std::optional<FileFacts> FactsAtName(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  return FactsFrom(st);
}

Status MakeEmptyFile(const std::string& path) {
  if (const int fault = FaultBefore(FileOperation::kOpen, path)) return Status::Failure(std::strerror(fault));
  // O_EXCL makes an existing name, even a dangling link, fail with EEXIST, so no existing file is
  // opened.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return Status::Failure(std::strerror(errno));
  ::close(fd);
  return Status();
}

void RemoveName(const std::string& path) { RemoveFileName(path); }

}  // namespace vk
