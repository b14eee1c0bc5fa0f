// A text-file handle: the one way the program reads and writes its files.
// A handle is used by one thread at a time; its read-ahead and write-behind
// threads are its own business.
//
// Reading: a line ends at LF, CR LF or a CR alone; byte 26 ends the file and
// nothing after it is read; the last line needs no line end; reading when no
// line is left gives an empty line. A file that begins with the gzip magic
// bytes is read decompressed (io/byte_source.h). Writing: every line ends
// with CR LF and bytes are written as they are. Reads and writes go through
// large buffers.
//
// Every open takes a non-blocking advisory lock (shared for reading,
// exclusive for writing and appending), so a file another process writes
// cannot be opened and a file we write cannot be opened for writing by
// another. Every failure is raised as a FileFailure.
//
// The tool runs in directories that other programs write: no open ever
// blocks (a FIFO without a partner is refused, not waited for), only a
// regular file is read or written, and a handle bound without
// Links::kFollow refuses a symbolic link at its name. All of these are
// "Access denied". Nothing is written through a hard link: a file that
// another name shares is replaced by a new file of its own when opened for
// writing (the other names keep their bytes), and refused for appending.
//
// Every block read or written first checks for a noted SIGTERM, SIGINT or
// SIGHUP (io/interrupt.h) and throws Interruption.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "io/block.h"
#include "io/byte_source.h"
#include "io/read_ahead.h"
#include "io/system_file.h"
#include "io/write_behind.h"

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

class TextFile {
 public:
  enum class Mode { kClosed, kInput, kOutput };
  // Whether the name may be a symbolic link. Only input the user points us
  // at (the log) may be reached through one; our own files never are.
  enum class Links { kRefuse, kFollow };

  // Reads take larger blocks than writes: a file of more than one block is
  // read a block ahead on a second thread, and each hand-over costs a
  // wake-up.
  static constexpr size_t kReadBlockSize = 2 << 20;
  static constexpr size_t kSmallestReadBlock = 512;
  static constexpr size_t kWriteBlockSize = 1 << 20;

  TextFile() = default;
  explicit TextFile(std::string name, Links links = Links::kRefuse)
      : name_(std::move(name)), links_(links) {}
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  void Bind(std::string name, Links links = Links::kRefuse) {
    name_ = std::move(name);
    links_ = links;
  }
  const std::string& name() const { return name_; }
  Mode mode() const { return mode_; }
  bool is_open() const { return mode_ != Mode::kClosed; }

  // Each open first closes the handle if it is open, writing out what it holds.
  // Reads in blocks of `block_size` bytes (512 to kReadBlockSize); a
  // block smaller than the largest is read without a read-ahead thread,
  // which suits a look at a file's first lines.
  void OpenRead(size_t block_size = kReadBlockSize);
  void OpenWrite();   // creates the file, or empties one that exists (one shared by other names is replaced)
  void OpenAppend();  // the file must exist: "File not found" otherwise

  // True when no line is left (end of data or byte 26 next).
  bool AtEnd();
  // The next line without its line end. The view points into the handle's
  // read buffer (or its spill for a line crossing blocks), which the next
  // read refills or a read-ahead swap replaces: it is valid until the next
  // call on the handle, and a caller that needs the line longer copies it.
  std::string_view ReadLine();
  // AtEnd() and ReadLine() in one call: false when no line is left.
  bool NextLine(std::string_view& line);
  // Reads the file's data no further than the block that holds its
  // `bytes`th byte: what lies past it is as if the file ended there (a
  // look at a file's head). Until the file is opened again.
  void ReadNoFurtherThan(uint64_t bytes) { read_limit_ = bytes; }
  // From now on, a line that grows past `longest` bytes is handed to
  // `reducer` as it is read, and what it gives back is the line that
  // ReadLine, NextLine and NextLines give: memory stays bounded whatever
  // the line's length. None: every line is held whole.
  void ReduceLongLines(size_t longest, LongLineReducer* reducer) {
    longest_line_ = longest;
    reducer_ = reducer;
  }
  // The next run of whole lines, with their line ends, as one text: the
  // rest of the current block up to its last line end, or a single line
  // without its end where one does not end in the block. False when no
  // line is left. Split at LF, CR LF and a CR alone, the text gives the
  // lines ReadLine would. Valid until the next call.
  bool NextLines(std::string_view& text);
  // Where the text NextLines gave last begins in the file's data (its
  // decompressed data for a compressed file), counted in bytes from 0.
  uint64_t text_offset() const { return text_offset_; }
  // After `line` was read and ended with CR LF: the lines that follow it in
  // the current block and are exact copies of it, each with CR LF, are read
  // at once. Returns their bytes (line and CR LF, `copies` times over).
  // Sorted files hold long runs of one line: those go at memcmp speed.
  std::string_view ReadCopiesOf(std::string_view line, size_t& copies);

  // The bytes written since the file was opened, those still held included.
  uint64_t written() const { return flushed_ + out_len_; }

  void Write(std::string_view text);
  void WriteLine(std::string_view text = {}) {
    // Most lines fit in the block as it is: those are copied here.
    const size_t end = out_len_ + text.size() + 2;
    if (mode_ == Mode::kOutput && end <= out_.size()) {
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

  // Writes out what the handle holds and closes it. The handle is closed
  // afterwards even when writing out fails.
  void Close();
  // Deletes the bound name: the directory entry, never a link's target.
  // Fails with "File not assigned" while open.
  void Erase();

  // Something other than a directory stands at this name (a symbolic link
  // counts as itself, whatever it points at).
  static bool Exists(const std::string& name);

 private:
  // Opens a regular file and locks it; returns its size.
  uint64_t OpenFd(FileAccess access);
  void RequireInput();
  void RequireOutput();
  bool Fill();             // reads the next block; false at end of data
  bool SkipPendingLf();    // false when the data has ended
  std::string_view ReadLineAfterChecks();
  void SpillAppend(std::string_view piece);
  // A piece of a line that crosses a block: held, or given to the reducer
  // once the line is too long.
  void AddToLongLine(std::string_view piece);
  std::string_view LongLine();
  void Flush();        // hands a full block over
  void FlushAll();     // writes out everything, waiting for the thread
  void Reset();

  std::string name_;
  Links links_ = Links::kRefuse;
  Mode mode_ = Mode::kClosed;
  int fd_ = -1;

  // Input side.
  Block in_;
  size_t pos_ = 0, end_ = 0;
  size_t mark_at_ = 0;        // the block's first byte 26, or end_ without one
  bool data_ended_ = false;   // no more bytes from the system
  bool sub_seen_ = false;     // byte 26 reached: nothing more is read
  bool pending_lf_ = false;   // the last line ended with CR: skip one LF
  // A line that crosses a block boundary. A vector, as its reserve() takes
  // exactly what is asked; a string's doubles a request below twice its size.
  std::vector<char> spill_;
  uint64_t read_limit_ = UINT64_MAX;
  LongLineReducer* reducer_ = nullptr;
  size_t longest_line_ = 0;
  bool reducing_ = false;     // the line being read has gone to the reducer
  long long opened_size_ = 0; // the file's size when it was opened; 0 for a compressed one
  uint64_t block_offset_ = 0; // where the current block begins in the data
  uint64_t text_offset_ = 0;  // where the text NextLines gave last begins
  std::unique_ptr<ByteSource> source_;  // the file's bytes, decompressed if need be
  bool read_ahead_ = false;             // read a block ahead, once reading starts
  std::unique_ptr<ReadAhead> reader_;

  // Output side. Once a file outgrows one block, full blocks are written
  // by a second thread; a failed write is raised by the next operation.
  Block out_;
  size_t out_len_ = 0;
  uint64_t flushed_ = 0;  // bytes handed on from the block
  std::unique_ptr<WriteBehind> writer_;
};

}  // namespace vk
