/*
 * Writes the new bytes to a temporary file in the target's own folder, then renames that over the
 * target. The constructor resolves links, makes the temporary and registers its name; Commit sets
 * the mode, closes, checks and renames. fd_ of -1 and an empty temp_ tell the destructor that
 * nothing is left to close or remove.
 */
#include "io/replace_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/errors.h"
#include "io/folders.h"
#include "io/interrupt.h"
#include "io/system_file.h"

namespace vk {

namespace {

mode_t NewFileMode() {
  // The umask can be read only by setting it, so the old value goes back at once; a mask of 022
  // gives 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::string ResolvedPath(const std::string& path) {
  std::string at = path;
  // A chain of links, each resolved against its own folder; a loop ends
  // where the system would give up too.
  for (int hops = 0; hops < 40; ++hops) {
    char target[PATH_MAX];
    const ssize_t n = ::readlink(at.c_str(), target, sizeof target - 1);
    // readlink fails on a name that is no link or does not exist, which ends the chain.
    if (n < 0) break;
    target[n] = '\0';
    // A relative target counts from the link's folder: /a/b pointing to c becomes /a/c.
    at = target[0] == '/' ? std::string(target) : FolderOf(at) + "/" + target;
  }
  char* folder = ::realpath(FolderOf(at).c_str(), nullptr);
  if (folder == nullptr) return path;
  std::string resolved(folder);
  std::free(folder);
  return (resolved == "/" ? "" : resolved) + "/" + BaseNameOf(at);
}

FileReplacement::FileReplacement(const std::string& path) : target_(ResolvedPath(path)) {
  temp_ = FolderOf(target_) + "/." + BaseNameOf(target_) + ".XXXXXX";
  const int fault = FaultBefore(FileOperation::kOpen, target_);
  // mkostemp fills in the X's within temp_ itself, so temp_ then holds the real name.
  fd_ = fault ? -1 : ::mkostemp(temp_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    const int err = fault ? fault : errno;
    temp_.clear();
    if (err == EACCES || err == EPERM || err == EROFS) throw FolderNotWritable(err, target_);
    throw FileErrorFromErrno(err, target_);
  }
  NoteReplacementUnderWay(temp_);
}

FileReplacement::~FileReplacement() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) {
    RemoveFileName(temp_);
    ForgetReplacement(temp_);
  }
}

void FileReplacement::Write(std::string_view bytes) {
  if (int err = WriteFully(fd_, bytes.data(), bytes.size(), target_)) throw FileErrorFromErrno(err, target_);
}

void FileReplacement::Commit(std::span<const FileIdentity> keep) {
  struct stat old;
  const bool replacing = ::stat(target_.c_str(), &old) == 0;
  const mode_t mode = replacing && S_ISREG(old.st_mode) ? (old.st_mode & 0777) : NewFileMode();
  // mkostemp made the file with mode 0600, so the mode must be set here.
  int err = ::fchmod(fd_, mode) == 0 ? 0 : errno;
  if (::close(fd_) != 0 && err == 0) err = errno;
  // Cleared before the throw, so the destructor does not close the descriptor twice.
  fd_ = -1;
  if (err != 0) throw FileErrorFromErrno(err, target_);
  StopIfInterrupted();
  CheckBeforeReplacing(target_, keep);
  if (const int fault = FaultBefore(FileOperation::kRename, target_)) throw FileErrorFromErrno(fault, target_);
  if (::rename(temp_.c_str(), target_.c_str()) != 0) throw FileErrorFromErrno(errno, target_);
  ForgetReplacement(temp_);
  temp_.clear();
}

}  // namespace vk
