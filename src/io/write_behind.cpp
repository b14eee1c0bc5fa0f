#include "io/write_behind.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace vk {

int WriteFully(int fd, const char* data, size_t length) {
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

WriteBehind::WriteBehind(int fd) : fd_(fd), thread_([this] { Run(); }) {}

WriteBehind::~WriteBehind() {
  {
    MutexLock lock(mutex_);
    stopping_ = true;
  }
  changed_.SignalAll();
  thread_.join();
}

int WriteBehind::Submit(Block& block, size_t length) {
  MutexLock lock(mutex_);
  while (has_pending_) changed_.Wait(mutex_);
  if (error_ == 0) {
    pending_.swap(block);
    pending_length_ = length;
    has_pending_ = true;
    changed_.SignalAll();
  }
  if (block.size() == 0) block = Block(pending_.size());
  return error_;
}

int WriteBehind::Drain() {
  MutexLock lock(mutex_);
  while (has_pending_) changed_.Wait(mutex_);
  return error_;
}

void WriteBehind::Run() {
  mutex_.Lock();
  for (;;) {
    while (!has_pending_ && !stopping_) changed_.Wait(mutex_);
    if (stopping_) break;
    const size_t length = pending_length_;
    mutex_.Unlock();
    // After a failure nothing more is written: the handle reports it.
    int err = WriteFully(fd_, pending_.data(), length);
    mutex_.Lock();
    if (err != 0 && error_ == 0) error_ = err;
    has_pending_ = false;
    changed_.SignalAll();
  }
  mutex_.Unlock();
}

}  // namespace vk
