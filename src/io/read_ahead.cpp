#include "io/read_ahead.h"

#include <cerrno>
#include <unistd.h>

namespace vk {

long ReadSome(int fd, char* data, size_t size) {
  long n;
  do {
    n = ::read(fd, data, size);
  } while (n < 0 && errno == EINTR);
  return n < 0 ? -errno : n;
}

ReadAhead::ReadAhead(int fd, size_t block_size) : fd_(fd), ready_(block_size), thread_([this] { Run(); }) {}

ReadAhead::~ReadAhead() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

long ReadAhead::Next(Block& block) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return has_ready_ || finished_; });
  if (!has_ready_) return 0;  // asked again after the end
  block.swap(ready_);
  has_ready_ = false;
  changed_.notify_all();
  return ready_result_;
}

void ReadAhead::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!finished_) {
    changed_.wait(lock, [this] { return !has_ready_ || stopping_; });
    if (stopping_) return;
    lock.unlock();
    const long n = ReadSome(fd_, ready_.data(), ready_.size());
    lock.lock();
    ready_result_ = n;
    has_ready_ = true;
    finished_ = n <= 0;
    changed_.notify_all();
  }
}

}  // namespace vk
