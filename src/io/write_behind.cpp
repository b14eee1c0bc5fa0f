/*
 * Writes blocks to a descriptor on a second thread, one at a time: Submit swaps the caller's full
 * block for the one written before and does not wait for the write, so a failure shows only at a
 * later Submit or at Drain.
 */
#include "io/write_behind.h"

#include <algorithm>
#include <cerrno>

#include "io/system_file.h"

namespace vk {

WriteBehind::WriteBehind(int fd, std::string name) : fd_(fd), name_(std::move(name)), thread_([this] { Run(); }) {}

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
  // A swap with a still empty pending_ leaves the caller no room: it gets a new block as large as
  // the one it gave.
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
    // A block not yet picked up is dropped here, so Drain must come before destruction.
    if (stopping_) break;
    const size_t length = pending_length_;
    // Submit leaves pending_ alone while has_pending_ is set, so the write can go without the
    // lock.
    mutex_.Unlock();
    // After a failure nothing more is written: the handle reports it.
    int err = WriteFully(fd_, pending_.data(), length, name_);
    mutex_.Lock();
    if (err != 0 && error_ == 0) error_ = err;
    has_pending_ = false;
    changed_.SignalAll();
  }
  mutex_.Unlock();
}

}  // namespace vk
