#include "io/replace_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/errors.h"
#include "io/interrupt.h"
#include "io/write_behind.h"

namespace vk {

namespace {

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

std::string Folder(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Unlinks the temporary file when it goes, unless it was renamed.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string name) : name_(std::move(name)) {}
  ~TemporaryFile() {
    if (!name_.empty()) ::unlink(name_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  void Kept() { name_.clear(); }

 private:
  std::string name_;
};

}  // namespace

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{st.st_dev, st.st_ino};
}

std::string ResolvedPath(const std::string& path) {
  std::string at = path;
  // A chain of links, each resolved against its own folder; a loop ends
  // where the system would give up too.
  for (int hops = 0; hops < 40; ++hops) {
    char target[PATH_MAX];
    const ssize_t n = ::readlink(at.c_str(), target, sizeof target - 1);
    if (n < 0) break;
    target[n] = '\0';
    at = target[0] == '/' ? std::string(target) : Folder(at) + "/" + target;
  }
  char* folder = ::realpath(Folder(at).c_str(), nullptr);
  if (folder == nullptr) return path;
  std::string resolved(folder);
  std::free(folder);
  return (resolved == "/" ? "" : resolved) + "/" + BaseName(at);
}

void ReplaceFile(const std::string& path, std::string_view bytes, std::span<const FileIdentity> keep) {
  const std::string target = ResolvedPath(path);
  std::string temp = Folder(target) + "/." + BaseName(target) + ".XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) throw FileErrorFromErrno(errno, target);
  TemporaryFile temporary(temp);
  struct stat old;
  const bool replacing = ::stat(target.c_str(), &old) == 0;
  const mode_t mode = replacing && S_ISREG(old.st_mode) ? (old.st_mode & 0777) : NewFileMode();
  int err = WriteFully(fd, bytes.data(), bytes.size());
  if (err == 0 && ::fchmod(fd, mode) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) throw FileErrorFromErrno(err, target);
  StopIfInterrupted();
  // What stands at the name now, just before it is replaced.
  struct stat now;
  if (::lstat(target.c_str(), &now) == 0) {
    const FileIdentity identity{now.st_dev, now.st_ino};
    if (!S_ISREG(now.st_mode) || std::find(keep.begin(), keep.end(), identity) != keep.end()) {
      throw FileError(kAccessDenied);
    }
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) throw FileErrorFromErrno(errno, target);
  temporary.Kept();
}

}  // namespace vk
