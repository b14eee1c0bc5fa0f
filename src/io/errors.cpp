#include "io/errors.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace vk {

std::string FileErrorText(int code) {
  switch (code) {
    case 2: return "File not found";
    case 3: return "Invalid filename";
    case 4: return "Too many open files";
    case 5: return "Access denied";
    case 6: return "Invalid file handle";
    case 15: return "Invalid drive specified";
    case 100: return "Read past end of file";
    case 101: return "Disk Full";
    case 102: return "File not assigned";
    case 103: return "File not open";
    case 104: return "File not open for input";
    case 105: return "File not open for output";
    case 106: return "Invalid input";
  }
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03d", code);
  return std::string("Unknown Run-Time error : ") + digits;
}

FileFailure FileError(int code, SourceLocation where) {
  return FileFailure(code, FileErrorText(code), where);
}

namespace {

bool FolderOfPathExists(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return true;  // the working directory
  std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  struct stat st;
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

FileFailure FileErrorFromErrno(int err, const std::string& path, SourceLocation where) {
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
    case EDQUOT:
    case EFBIG:
      return FileError(kDiskFull, where);
  }
  // Any other system error shows its own number, so its text cannot be
  // mistaken for one of the fixed ones even where the numbers coincide.
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03d", err);
  return FileFailure(kUnmappedSystemError, std::string("Unknown Run-Time error : ") + digits, where, err);
}

RunError InvalidInteger(const std::string& text, SourceLocation where) {
  return RunError("EConvertError", "\"" + text + "\" is an invalid integer", where);
}

}  // namespace vk
