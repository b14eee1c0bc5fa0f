// A block of bytes that is not zero-filled when made: the unit the text
// files read and write, and hand between threads.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>

namespace vk {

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

}  // namespace vk
