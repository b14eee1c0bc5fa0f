#include "io/system_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/errors.h"

namespace vk {

namespace {

constexpr const char* kNotAPlainFile = "not a plain file (a symbolic link, FIFO, device or socket stands there)";

// Empties a file that holds something. A file that is already empty is
// left alone: truncating it would have the file system write the file out
// to disk when it is closed (a guard for files rewritten in place), and the
// working files, deleted at the end of the run, would go to disk each time.
bool TruncateUnlessEmpty(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  return st.st_size == 0 || ::ftruncate(fd, 0) == 0;
}

OpenedFile OpenWithFlags(const std::string& path, int flags, bool follow_links, FileAccess access) {
  const int lock = (flags & O_ACCMODE) == O_RDONLY ? LOCK_SH : LOCK_EX;
  // O_NONBLOCK keeps a FIFO from holding the open up; it is cleared once
  // the descriptor is known to be a regular file.
  const int open_flags = flags | O_CLOEXEC | O_NONBLOCK | (follow_links ? 0 : O_NOFOLLOW);
  if (const int fault = FaultBefore(FileOperation::kOpen, path)) throw FileErrorFromErrno(fault, path);
  int fd = ::open(path.c_str(), open_flags, 0666);
  if (fd < 0) {
    int err = errno;
    // ELOOP: a link at a name that must not be one. ENXIO: a FIFO with no
    // reader, or a socket. Neither is a file this tool may use. EEXIST:
    // something took the name between the removal of a shared file and
    // the making of our own.
    if ((err == ELOOP && !follow_links) || err == ENXIO || err == EEXIST) {
      throw FileErrorFromErrno(EACCES, path).On(path, kNotAPlainFile);
    }
    throw FileErrorFromErrno(err, path);
  }
  struct stat st;
  int err = 0;
  if (::fstat(fd, &st) != 0) {
    err = errno;
  } else if (S_ISDIR(st.st_mode)) {
    err = EISDIR;
  } else if (!S_ISREG(st.st_mode)) {
    // A FIFO, device or socket: nothing to read or write here.
    ::close(fd);
    throw FileErrorFromErrno(EACCES, path).On(path, kNotAPlainFile);
  } else if (const SharedFile shared = WhenShared(access, st.st_nlink); shared != SharedFile::kOpen) {
    ::close(fd);
    if (shared == SharedFile::kRefuse) throw SharedFileRefused(path);
    if (const int removed = RemoveFileName(path)) throw FileErrorFromErrno(removed, path);
    return OpenWithFlags(path, flags | O_EXCL, follow_links, access);
  } else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    err = errno;
  } else if (::flock(fd, lock | LOCK_NB) != 0) {
    err = errno;
    if (err == EWOULDBLOCK) {
      ::close(fd);
      throw FileErrorFromErrno(err, path).On(path, lock == LOCK_SH ? "another program holds it open for writing"
                                                                   : "another program holds it open");
    }
  } else if ((flags & O_CREAT) && !TruncateUnlessEmpty(fd)) {
    err = errno;  // emptied only once the lock is ours
  }
  if (err != 0) {
    ::close(fd);
    throw FileErrorFromErrno(err, path);
  }
  return {fd, static_cast<uint64_t>(st.st_size)};
}

}  // namespace

OpenedFile OpenRunFile(const std::string& path, FileAccess access, bool follow_links) {
  switch (access) {
    case FileAccess::kRead:
      return OpenWithFlags(path, O_RDONLY, follow_links, access);
    case FileAccess::kWrite:
      return OpenWithFlags(path, O_WRONLY | O_CREAT, follow_links, access);
    case FileAccess::kAppend:
      break;
  }
  return OpenWithFlags(path, O_WRONLY | O_APPEND, follow_links, access);
}

long ReadSome(int fd, char* data, size_t size) {
  long n;
  do {
    n = ::read(fd, data, size);
  } while (n < 0 && errno == EINTR);
  return n < 0 ? -errno : n;
}

long ReadAt(int fd, char* data, size_t size, uint64_t offset) {
  return ::pread(fd, data, size, static_cast<off_t>(offset));
}

int WriteFully(int fd, const char* data, size_t length, const std::string& name) {
  if (!name.empty()) {
    if (const int fault = FaultBefore(FileOperation::kWrite, name)) return fault;
  }
  // The page cache takes memory for a write in one piece of about the
  // write's size. Pieces of a megabyte or more are at times far slower to
  // come by, when the system's memory is cut up; pieces of a few pages
  // cost a system call each for little: a block goes to the system in
  // writes of 64 KiB.
  constexpr size_t kPiece = 64 << 10;
  size_t done = 0;
  int err = 0;
  while (done < length) {
    ssize_t n = ::write(fd, data + done, std::min(length - done, kPiece));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<size_t>(n);
  }
  return err;
}

int SeekToStart(int fd) { return ::lseek(fd, 0, SEEK_SET) < 0 ? errno : 0; }

int CloseFile(int fd) { return ::close(fd) != 0 ? errno : 0; }

int RemoveFileName(const std::string& path) {
  if (const int fault = FaultBefore(FileOperation::kRemove, path)) return fault;
  return ::unlink(path.c_str()) != 0 ? errno : 0;
}

int OpenScratchDescriptor() {
  int fd = ::open(".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {
    char name[] = ".veskarune-sort-XXXXXX";
    fd = ::mkostemp(name, O_CLOEXEC);
    if (fd >= 0) ::unlink(name);
  }
  return fd < 0 ? -errno : fd;
}

}  // namespace vk
