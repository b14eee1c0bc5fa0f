#include "io/line_writer.h"

#include <algorithm>

#include "io/errors.h"
#include "io/interrupt.h"
#include "io/system_file.h"

namespace vk {

void LineWriter::Open(int fd, const std::string& name) {
  fd_ = fd;
  name_ = name;
  out_ = Block(kWriteBlockSize);
  out_len_ = 0;
  flushed_ = 0;
}

void LineWriter::Reset() {
  writer_.reset();
  fd_ = -1;
  out_len_ = 0;
  out_ = Block();  // large buffers are not kept between steps
}

void LineWriter::Flush() {
  StopIfInterrupted();
  if (!writer_) writer_ = std::make_unique<WriteBehind>(fd_, name_);
  int err = writer_->Submit(out_, out_len_);
  flushed_ += out_len_;
  out_len_ = 0;
  if (err != 0) throw FileErrorFromErrno(err, name_);
}

void LineWriter::FlushAll() {
  StopIfInterrupted();
  int err = writer_ ? writer_->Drain() : 0;
  if (err == 0) {
    err = WriteFully(fd_, out_.data(), out_len_, name_);
    flushed_ += out_len_;
    out_len_ = 0;
  }
  // What could not be written is lost with the handle: Close() closes it
  // whatever happened here, and the failure tells the step.
  if (err != 0) throw FileErrorFromErrno(err, name_);
}

void LineWriter::Write(std::string_view text) {
  while (!text.empty()) {
    if (out_len_ == out_.size()) Flush();
    size_t n = std::min(text.size(), out_.size() - out_len_);
    std::memcpy(out_.data() + out_len_, text.data(), n);
    out_len_ += n;
    text.remove_prefix(n);
  }
}

void LineWriter::WriteLineCopies(std::string_view line, uint64_t count) {
  const size_t period = line.size() + 2;
  if (period > out_.size() / 16) {
    // A long line is written as it is, once per copy.
    for (uint64_t i = 0; i < count; ++i) WriteLine(line);
    return;
  }
  while (count > 0) {
    if (out_.size() - out_len_ < period) {
      // The copy that crosses into the next block: blocks stay full.
      WriteLine(line);
      --count;
      continue;
    }
    char* at = out_.data() + out_len_;
    const size_t copies = static_cast<size_t>(std::min<uint64_t>(count, (out_.size() - out_len_) / period));
    CopyShort(at, line);
    std::memcpy(at + line.size(), "\r\n", 2);
    // The copies double up to about 1 KiB, and that span is then copied
    // on from just behind. A fixed small distance keeps each copy a short
    // one from nearby memory: copies from a distance that is a multiple of
    // 4 KiB, as plain doubling gives, are slow.
    const size_t bytes = copies * period;
    size_t done = period;
    for (; done < bytes && done < 1024; done *= 2) std::memcpy(at + done, at, std::min(done, bytes - done));
    for (const size_t span = done; done < bytes; done += span) {
      std::memcpy(at + done, at + done - span, std::min(span, bytes - done));
    }
    out_len_ += bytes;
    count -= copies;
  }
}

}  // namespace vk
