// A text-file handle: the one way the program reads and writes its files.
// A handle is bound to a name and, once open, holds a line reader
// (io/line_reader.h) or a line writer (io/line_writer.h). A handle is used
// by one thread at a time; its read-ahead and write-behind threads are its
// own business.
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

#include "io/line_reader.h"
#include "io/line_writer.h"
#include "io/system_file.h"

namespace vk {

class TextFile {
 public:
  enum class Mode { kClosed, kInput, kOutput };
  // Whether the name may be a symbolic link. Only input the user points us
  // at (the log) may be reached through one; our own files never are.
  enum class Links { kRefuse, kFollow };

  // Reads take larger blocks than writes: a file of more than one block is
  // read a block ahead on a second thread, and each hand-over costs a
  // wake-up.
  static constexpr size_t kReadBlockSize = LineReader::kReadBlockSize;
  static constexpr size_t kSmallestReadBlock = LineReader::kSmallestReadBlock;
  static constexpr size_t kWriteBlockSize = LineWriter::kWriteBlockSize;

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
  bool AtEnd() {
    RequireInput();
    return reader_.AtEnd();
  }
  // The next line without its line end. The view points into the handle's
  // read buffer (or its spill for a line crossing blocks), which the next
  // read refills or a read-ahead swap replaces: it is valid until the next
  // call on the handle, and a caller that needs the line longer copies it.
  std::string_view ReadLine() {
    std::string_view line;
    return NextLine(line) ? line : std::string_view();
  }
  // AtEnd() and ReadLine() in one call: false when no line is left.
  bool NextLine(std::string_view& line) {
    RequireInput();
    return reader_.NextLine(line);
  }
  // Reads the file's data no further than the block that holds its
  // `bytes`th byte: what lies past it is as if the file ended there (a
  // look at a file's head). Until the file is opened again.
  void ReadNoFurtherThan(uint64_t bytes) { reader_.ReadNoFurtherThan(bytes); }
  // From now on, a line that grows past `longest` bytes is handed to
  // `reducer` as it is read, and what it gives back is the line that
  // ReadLine, NextLine and NextLines give: memory stays bounded whatever
  // the line's length. None: every line is held whole.
  void ReduceLongLines(size_t longest, LongLineReducer* reducer) { reader_.ReduceLongLines(longest, reducer); }
  // The next run of whole lines, with their line ends, as one text: the
  // rest of the current block up to its last line end, or a single line
  // without its end where one does not end in the block. False when no
  // line is left. Split at LF, CR LF and a CR alone, the text gives the
  // lines ReadLine would. Valid until the next call.
  bool NextLines(std::string_view& text) {
    RequireInput();
    return reader_.NextLines(text);
  }
  // Where the text NextLines gave last begins in the file's data (its
  // decompressed data for a compressed file), counted in bytes from 0.
  uint64_t text_offset() const { return reader_.text_offset(); }
  // After `line` was read and ended with CR LF: the lines that follow it in
  // the current block and are exact copies of it, each with CR LF, are read
  // at once. Returns their bytes (line and CR LF, `copies` times over).
  // Sorted files hold long runs of one line: those go at memcmp speed.
  std::string_view ReadCopiesOf(std::string_view line, size_t& copies) {
    if (mode_ != Mode::kInput) {
      copies = 0;
      return {};
    }
    return reader_.ReadCopiesOf(line, copies);
  }

  // The bytes written since the file was opened, those still held included.
  uint64_t written() const { return writer_.written(); }

  void Write(std::string_view text) {
    RequireOutput();
    writer_.Write(text);
  }
  void WriteLine(std::string_view text = {}) {
    RequireOutput();
    writer_.WriteLine(text);
  }
  // `line` followed by CR LF, `count` times over. The copies are made in
  // the output block itself, each batch copied from the ones before it.
  void WriteLineCopies(std::string_view line, uint64_t count) {
    RequireOutput();
    writer_.WriteLineCopies(line, count);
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
  // Checked on every read and write, here, where the call inlines; what
  // it raises is out of line.
  void RequireInput() {
    if (mode_ != Mode::kInput) NotOpenForInput();
  }
  void RequireOutput() {
    if (mode_ != Mode::kOutput) NotOpenForOutput();
  }
  [[noreturn]] void NotOpenForInput() const;
  [[noreturn]] void NotOpenForOutput() const;
  void Reset();

  std::string name_;
  Links links_ = Links::kRefuse;
  Mode mode_ = Mode::kClosed;
  int fd_ = -1;
  // The side the mode uses; the other holds no buffer.
  LineReader reader_;
  LineWriter writer_;
};

}  // namespace vk
