#include "io/errors.h"
#include "io/file_facts.h"
#include "io/folders.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vk {

std::string FileErrorText(int code) {
  for (const FileCodeText& entry : kFileCodeTexts) {
    if (entry.code == code) return entry.text;
  }
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03d", code);
  return std::string("Unknown Run-Time error : ") + digits;
}

FileFailure FileError(int code, std::source_location where) {
  return FileFailure(code, FileErrorText(code), where);
}

namespace {

bool FolderOfPathExists(const std::string& path) {
  const std::optional<FileFacts> facts = FactsOf(FolderOf(path));
  return facts && facts->kind == FileKind::kDirectory;
}

// What a system error means for a file, in the words a user would use.
std::string CauseOf(int err, const std::string& path) {
  switch (err) {
    case ENOENT:
      return FolderOfPathExists(path) ? "no such file" : "there is no folder " + FolderOf(path);
    case ENOTDIR: return "a part of the path is not a folder";
    case ENAMETOOLONG: return "the name is too long";
    case EMFILE:
    case ENFILE: return "too many files are open";
    case EACCES:
    case EPERM: return "permission denied";
    case EROFS: return "the file system is read-only";
    case EISDIR: return "that is a folder";
    case EWOULDBLOCK: return "another program holds it open";
    case ENOSPC: return "the disk is full";
#ifdef EDQUOT  // POSIX only
    case EDQUOT: return "the disk quota is used up";
#endif
    case EFBIG: return "the file size limit (ulimit -f) was reached";
  }
  return std::strerror(err);
}

// The file failure of a system error, without its file.
FileFailure FileErrorOf(int err, const std::string& path, std::source_location where) {
  switch (err) {
    case ENOENT:
      return FileError(FolderOfPathExists(path) ? kFileNotFound : kInvalidFilename, where);
    case ENOTDIR:
    case ENAMETOOLONG:
      return FileError(kInvalidFilename, where);
    case EMFILE:
    case ENFILE:
      return FileError(kTooManyOpenFiles, where);
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case EBUSY:
    case EISDIR:
    case EWOULDBLOCK:  // another process holds the file
      return FileError(kAccessDenied, where);
    case EBADF:
      return FileError(kInvalidHandle, where);
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG:
      return FileError(kDiskFull, where);
  }
  // Any other system error shows its own number, so its text cannot be
  // mistaken for one of the fixed ones even where the numbers coincide.
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03d", err);
  return FileFailure(kUnmappedSystemError, std::string("Unknown Run-Time error : ") + digits, where, err);
}

}  // namespace

FileFailure FileErrorFromErrno(int err, const std::string& path, std::source_location where) {
  FileFailure failure = FileErrorOf(err, path, where);
  failure.On(path, CauseOf(err, path));
  if (err == EWOULDBLOCK) failure.HeldByAnother();
  return failure;
}

RunError InvalidInteger(const std::string& text, std::source_location where) {
  return RunError("EConvertError", "\"" + text + "\" is an invalid integer", where);
}

}  // namespace vk
