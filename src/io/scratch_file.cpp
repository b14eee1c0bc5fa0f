/*
 * Collects appended bytes in buf_ and writes them out in large pieces, then reads them back
 * through in_. Writing and reading share one descriptor and its position, so the order is Append
 * calls, one Rewind, then Read calls.
 */
#include "io/scratch_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "io/errors.h"
#include "io/system_file.h"

namespace vk {

namespace {

constexpr const char* kScratchName = "scratch file";

}  // namespace

ScratchFile::ScratchFile() {
  fd_ = OpenScratchDescriptor();
  if (fd_ < 0) throw FileErrorFromErrno(-fd_, kScratchName);
}

ScratchFile::~ScratchFile() { CloseFile(fd_); }

void ScratchFile::Append(const void* data, size_t n) {
  const char* p = static_cast<const char*>(data);
  // With 1,000,000 bytes held, 100,000 more would pass 1,048,576, so the held ones go out first.
  if (buf_.size() + n > kBlock) Flush();
  // A piece this large has always forced the flush above, so writing it directly keeps the order.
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
  // Swapping with an empty vector frees the memory; clear() would keep the capacity.
  std::vector<char>().swap(buf_);
  if (int err = SeekToStart(fd_)) throw FileErrorFromErrno(err, kScratchName);
  in_pos_ = in_end_ = 0;
}

bool ScratchFile::Read(void* data, size_t n) {
  char* p = static_cast<char*>(data);
  while (n > 0) {
    // A read may span refills: for 100 bytes with 40 left, 40 are copied, then 60 from the next
    // block.
    if (in_pos_ == in_end_) {
      in_.resize(kReadBlock);
      const long got = ReadSome(fd_, in_.data(), in_.size());
      if (got < 0) throw FileErrorFromErrno(static_cast<int>(-got), kScratchName);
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
  if (int err = WriteFully(fd_, p, n, {})) throw FileErrorFromErrno(err, kScratchName);
}

}  // namespace vk
