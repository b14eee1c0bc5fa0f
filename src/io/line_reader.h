// The reading side of a text file: its lines, from its bytes. A line ends
// at LF, CR LF or a CR alone; byte 26 ends the file and nothing after it
// is read; the last line needs no line end; reading when no line is left
// gives an empty line. Reads go through large blocks, a block ahead on a
// second thread for a file of more than one. Every block read first checks
// for a noted stop signal (io/interrupt.h) and throws Interruption; a
// failure to read is raised as a FileFailure naming the file.
//
// io/text_file.h's TextFile, the handle bound to the file's name, holds
// one and hands its reads on; see there for what each read gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "io/block.h"
#include "io/byte_source.h"
#include "io/read_ahead.h"

namespace vk {

// What a reader holds of a line too long to hold whole: the line's bytes
// are given to it a piece at a time, in order, without the line's end, and
// it gives back a shorter line that means to the reader what the line
// did, or the line itself when it keeps all of it.
class LongLineReducer {
 public:
  virtual ~LongLineReducer() = default;
  // A new line begins.
  virtual void Begin() = 0;
  // Its next bytes.
  virtual void Add(std::string_view piece) = 0;
  // The line as the reader is to read it; valid until the next Begin().
  virtual std::string_view Finish() = 0;
};

class LineReader {
 public:
  static constexpr size_t kReadBlockSize = 2 << 20;
  static constexpr size_t kSmallestReadBlock = 512;

  // Starts reading the open file `fd` of `size` bytes, named `name` in its
  // failures, in blocks of `block_size` bytes (512 to kReadBlockSize).
  void Open(int fd, uint64_t size, size_t block_size, const std::string& name);
  // Stops reading and lets the buffers go; the file stays open.
  void Reset();

  bool AtEnd() { return !SkipPendingLf(); }
  bool NextLine(std::string_view& line);
  bool NextLines(std::string_view& text);
  uint64_t text_offset() const { return text_offset_; }
  std::string_view ReadCopiesOf(std::string_view line, size_t& copies);
  void ReadNoFurtherThan(uint64_t bytes) { read_limit_ = bytes; }
  void ReduceLongLines(size_t longest, LongLineReducer* reducer) {
    longest_line_ = longest;
    reducer_ = reducer;
  }

 private:
  bool Fill();           // reads the next block; false at end of data
  bool SkipPendingLf();  // false when the data has ended
  std::string_view ReadLineAfterChecks();
  void SpillAppend(std::string_view piece);
  // A piece of a line that crosses a block: held, or given to the reducer
  // once the line is too long.
  void AddToLongLine(std::string_view piece);
  std::string_view LongLine();

  std::string name_;
  Block in_;
  size_t pos_ = 0, end_ = 0;
  size_t mark_at_ = 0;       // the block's first byte 26, or end_ without one
  bool data_ended_ = false;  // no more bytes from the system
  bool sub_seen_ = false;    // byte 26 reached: nothing more is read
  bool pending_lf_ = false;  // the last line ended with CR: skip one LF
  // A line that crosses a block boundary. A vector, as its reserve() takes
  // exactly what is asked; a string's doubles a request below twice its size.
  std::vector<char> spill_;
  uint64_t read_limit_ = UINT64_MAX;
  LongLineReducer* reducer_ = nullptr;
  size_t longest_line_ = 0;
  bool reducing_ = false;               // the line being read has gone to the reducer
  long long opened_size_ = 0;           // the file's size when it was opened; 0 for a compressed one
  uint64_t block_offset_ = 0;           // where the current block begins in the data
  uint64_t text_offset_ = 0;            // where the text NextLines gave last begins
  std::unique_ptr<ByteSource> source_;  // the file's bytes, decompressed if need be
  bool read_ahead_ = false;             // read a block ahead, once reading starts
  std::unique_ptr<ReadAhead> reader_;
};

}  // namespace vk
