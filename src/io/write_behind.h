// Writes full output blocks on a second thread, so the system's copy of a
// large working file into the page cache runs beside the step that fills
// the next block. One block is in flight at a time; memory stays two blocks.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vk {

// A block of bytes that is not zero-filled when made.
class Block {
 public:
  Block() = default;
  explicit Block(size_t size) : data_(new char[size]), size_(size) {}
  char* data() { return data_.get(); }
  const char* data() const { return data_.get(); }
  size_t size() const { return size_; }
  char& operator[](size_t i) { return data_[i]; }
  void swap(Block& other) noexcept {
    data_.swap(other.data_);
    std::swap(size_, other.size_);
  }

 private:
  std::unique_ptr<char[]> data_;
  size_t size_ = 0;
};

// Two threads: the owner (the thread that made the object and calls Submit
// and Drain) and the writer (Run). The one slot between them is guarded by
// mutex_; while has_pending_ is true the writer alone reads pending_
// outside the lock, and once it is false only the owner may swap it.
class WriteBehind {
 public:
  explicit WriteBehind(int fd);
  // Stops the thread; a block still waiting is not written.
  ~WriteBehind();
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  // Hands over block[0, length) and gives back an empty buffer of the same
  // size in `block`. Returns the errno of an earlier failed write, or 0.
  int Submit(Block& block, size_t length);
  // Waits until every block handed over is written; the errno of the first
  // failed write, or 0.
  int Drain();

 private:
  void Run();

  const int fd_;  // written by the writer only; owned by the caller
  std::mutex mutex_;
  std::condition_variable changed_;  // any of the fields below changed
  // The slot: the owner's to fill while !has_pending_, the writer's to
  // write (without the lock) while has_pending_.
  Block pending_;
  size_t pending_length_ = 0;  // guarded by mutex_
  bool has_pending_ = false;   // guarded by mutex_
  bool stopping_ = false;      // guarded by mutex_: set by the owner's destructor
  int error_ = 0;              // guarded by mutex_: the first failed write's errno
  std::thread thread_;         // last: starts once the members above are made
};

// Writes all of [data, data + length) to fd: 0, or the errno of the failure
// (ENOSPC for a write that makes no progress).
int WriteFully(int fd, const char* data, size_t length);

}  // namespace vk
