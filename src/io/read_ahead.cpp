/*
 * Runs a second thread that reads one block ahead and searches it for a byte, handing each block
 * to Next through a single slot. Both sides wait on the same condition variable, so each change of
 * a flag signals all waiters.
 */
#include "io/read_ahead.h"

#include <cstring>

namespace vk {

size_t WatchedAt(const char* data, long length, char byte) {
  if (length <= 0) return 0;
  const void* hit = std::memchr(data, byte, static_cast<size_t>(length));
  return hit ? static_cast<size_t>(static_cast<const char*>(hit) - data) : static_cast<size_t>(length);
}

ReadAhead::ReadAhead(ByteSource& source, size_t block_size, char watched_byte)
    : source_(source), watched_byte_(watched_byte), ready_(block_size), thread_([this] { Run(); }) {}

ReadAhead::~ReadAhead() {
  {
    MutexLock lock(mutex_);
    stopping_ = true;
  }
  changed_.SignalAll();
  thread_.join();
}

long ReadAhead::Next(Block& block, size_t& watched_at) {
  MutexLock lock(mutex_);
  while (!has_ready_ && !finished_) changed_.Wait(mutex_);
  if (!has_ready_) {  // asked again after the end
    watched_at = 0;
    return 0;
  }
  // Swapping avoids a copy and gives the reader the caller's old block to fill next.
  block.swap(ready_);
  has_ready_ = false;
  watched_at = ready_watched_at_;
  changed_.SignalAll();
  return ready_result_;
}

void ReadAhead::Run() {
  mutex_.Lock();
  while (!finished_) {
    while (has_ready_ && !stopping_) changed_.Wait(mutex_);
    if (stopping_) break;
    // The lock is dropped for the slow read, so the owner can still set stopping_ meanwhile.
    mutex_.Unlock();
    const long n = source_.Read(ready_.data(), ready_.size());
    const size_t watched_at = WatchedAt(ready_.data(), n, watched_byte_);
    mutex_.Lock();
    ready_result_ = n;
    ready_watched_at_ = watched_at;
    has_ready_ = true;
    // The end or an error is handed over like a block, then the loop ends.
    finished_ = n <= 0;
    changed_.SignalAll();
  }
  mutex_.Unlock();
}

}  // namespace vk
