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
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

int WriteBehind::Submit(Block& block, size_t length) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !has_pending_; });
  if (error_ == 0) {
    pending_.swap(block);
    pending_length_ = length;
    has_pending_ = true;
    changed_.notify_all();
  }
  if (block.size() == 0) block = Block(pending_.size());
  return error_;
}

int WriteBehind::Drain() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !has_pending_; });
  return error_;
}

void WriteBehind::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return has_pending_ || stopping_; });
    if (stopping_) return;
    lock.unlock();
    // After a failure nothing more is written: the handle reports it.
    int err = WriteFully(fd_, pending_.data(), pending_length_);
    lock.lock();
    if (err != 0 && error_ == 0) error_ = err;
    has_pending_ = false;
    changed_.notify_all();
  }
}

}  // namespace vk
