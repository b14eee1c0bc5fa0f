// The writing side of a text file: every line ends with CR LF and bytes
// are written as they are, through large blocks; once a file outgrows one
// block, full blocks are written by a second thread, and a failed write is
// raised by the next operation. Every block written first checks for a
// noted stop signal (io/interrupt.h) and throws Interruption; a failure to
// write is raised as a FileFailure naming the file.
//
// io/text_file.h's TextFile, the handle bound to the file's name, holds
// one and hands its writes on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "io/block.h"
#include "io/write_behind.h"

namespace vk {

class LineWriter {
 public:
  static constexpr size_t kWriteBlockSize = 1 << 20;

  // Starts writing to the open file `fd`, named `name` in its failures.
  void Open(int fd, const std::string& name);
  // Writes out what is held, waiting for the second thread.
  void FlushAll();
  // Stops writing and lets the buffer go: what was not written out is lost.
  void Reset();

  // The bytes written since the file was opened, those still held included.
  uint64_t written() const { return flushed_ + out_len_; }

  void Write(std::string_view text);
  void WriteLine(std::string_view text) {
    // Most lines fit in the block as it is: those are copied here.
    const size_t end = out_len_ + text.size() + 2;
    if (end <= out_.size()) {
      // Read once: the copy's byte stores could change any member, for
      // all the compiler knows.
      char* at = out_.data() + out_len_;
      out_len_ = end;
      CopyShort(at, text);
      std::memcpy(at + text.size(), "\r\n", 2);
      return;
    }
    Write(text);
    Write("\r\n");
  }
  // `line` followed by CR LF, `count` times over. The copies are made in
  // the output block itself, each batch copied from the ones before it.
  void WriteLineCopies(std::string_view line, uint64_t count);

  // Copies `text` to `to`. Most lines written are echo names of a few
  // bytes: those go in two overlapping word moves, without a call.
  static void CopyShort(char* to, std::string_view text) {
    const char* from = text.data();
    const size_t n = text.size();
    if (n >= 8 && n <= 16) {
      uint64_t head, tail;
      std::memcpy(&head, from, 8);
      std::memcpy(&tail, from + n - 8, 8);
      std::memcpy(to, &head, 8);
      std::memcpy(to + n - 8, &tail, 8);
    } else if (n >= 4 && n < 8) {
      uint32_t head, tail;
      std::memcpy(&head, from, 4);
      std::memcpy(&tail, from + n - 4, 4);
      std::memcpy(to, &head, 4);
      std::memcpy(to + n - 4, &tail, 4);
    } else if (n > 0 && n < 4) {
      for (size_t i = 0; i < n; ++i) to[i] = from[i];
    } else if (n != 0) {
      std::memcpy(to, from, n);  // an empty view may have no data: memcpy must not see it
    }
  }

 private:
  void Flush();  // hands a full block over

  int fd_ = -1;
  std::string name_;
  Block out_;
  size_t out_len_ = 0;
  uint64_t flushed_ = 0;  // bytes handed on from the block
  std::unique_ptr<WriteBehind> writer_;
};

}  // namespace vk
