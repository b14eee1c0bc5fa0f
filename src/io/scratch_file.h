// A scratch file: an unnamed file in the working directory for what a
// sort cannot hold in memory, gone when closed, even when the run is not.
#pragma once

#include <cstddef>
#include <vector>

namespace vk {

// An unnamed file in the working directory that disappears when closed.
// Failures are raised as FileFailure naming a "scratch file".
class ScratchFile {
 public:
  ScratchFile();
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  void Append(const void* data, size_t n);
  void Flush();
  // Writes out what is held and reads from the start from now on.
  void Rewind();
  // Reads exactly n bytes; false at a clean end of data.
  bool Read(void* data, size_t n);

 private:
  static constexpr size_t kBlock = 1 << 20;
  static constexpr size_t kReadBlock = 64 << 10;  // many runs may be read at once

  void WriteAll(const char* p, size_t n);

  int fd_ = -1;
  std::vector<char> buf_;
  std::vector<char> in_;
  size_t in_pos_ = 0, in_end_ = 0;
};

}  // namespace vk
