#include "io/scratch_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "io/errors.h"
#include "io/write_behind.h"

namespace vk {

namespace {

constexpr const char* kScratchName = "scratch file";

}  // namespace

ScratchFile::ScratchFile() {
  fd_ = ::open(".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    char name[] = ".veskarune-sort-XXXXXX";
    fd_ = ::mkostemp(name, O_CLOEXEC);
    if (fd_ >= 0) ::unlink(name);
  }
  if (fd_ < 0) throw FileErrorFromErrno(errno, kScratchName);
}

ScratchFile::~ScratchFile() { ::close(fd_); }

void ScratchFile::Append(const void* data, size_t n) {
  const char* p = static_cast<const char*>(data);
  if (buf_.size() + n > kBlock) Flush();
  if (n > kBlock) {
    WriteAll(p, n);
    return;
  }
  buf_.insert(buf_.end(), p, p + n);
}

void ScratchFile::Flush() {
  WriteAll(buf_.data(), buf_.size());
  buf_.clear();
}

void ScratchFile::Rewind() {
  Flush();
  std::vector<char>().swap(buf_);
  if (::lseek(fd_, 0, SEEK_SET) < 0) throw FileErrorFromErrno(errno, kScratchName);
  in_pos_ = in_end_ = 0;
}

bool ScratchFile::Read(void* data, size_t n) {
  char* p = static_cast<char*>(data);
  while (n > 0) {
    if (in_pos_ == in_end_) {
      in_.resize(kReadBlock);
      ssize_t got;
      do {
        got = ::read(fd_, in_.data(), in_.size());
      } while (got < 0 && errno == EINTR);
      if (got < 0) throw FileErrorFromErrno(errno, kScratchName);
      if (got == 0) return false;
      in_pos_ = 0;
      in_end_ = static_cast<size_t>(got);
    }
    size_t take = std::min(n, in_end_ - in_pos_);
    std::memcpy(p, in_.data() + in_pos_, take);
    in_pos_ += take;
    p += take;
    n -= take;
  }
  return true;
}

void ScratchFile::WriteAll(const char* p, size_t n) {
  if (int err = WriteFully(fd_, p, n)) throw FileErrorFromErrno(err, kScratchName);
}

}  // namespace vk
