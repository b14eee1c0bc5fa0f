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

  int fd_;
  std::mutex mutex_;
  std::condition_variable changed_;
  Block pending_;
  size_t pending_length_ = 0;
  bool has_pending_ = false;
  bool stopping_ = false;
  int error_ = 0;
  std::thread thread_;
};

// Writes all of [data, data + length) to fd: 0, or the errno of the failure
// (ENOSPC for a write that makes no progress).
int WriteFully(int fd, const char* data, size_t length, size_t* written = nullptr);

}  // namespace vk
