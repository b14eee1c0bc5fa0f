/*
 * Holds an exclusive flock on a directory through an open descriptor, kept in handle_ until the
 * destructor closes it and so drops the lock.
 */
#include "io/directory_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vk {

DirectoryLock::~DirectoryLock() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

DirectoryLock::Result DirectoryLock::Take(const char* directory) {
  if (handle_ >= 0) return Result::kTaken;
  int fd = ::open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Result::kUnavailable;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, since close may overwrite errno.
    const int err = errno;
    ::close(fd);
    return err == EWOULDBLOCK ? Result::kHeldElsewhere : Result::kUnavailable;
  }
  handle_ = fd;
  return Result::kTaken;
}

}  // namespace vk
