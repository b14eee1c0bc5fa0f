#include "io/text_file.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "io/byte_source.h"
#include "io/errors.h"
#include "io/file_facts.h"
#include "io/interrupt.h"
#include "io/read_ahead.h"
#include "io/system_file.h"
#include "io/write_behind.h"

namespace vk {

namespace {

constexpr char kEndOfFileMark = 26;

// Causes of failures that no system error names well.
constexpr const char* kNotOpen = "it was never opened, after a failure before";

// Index of the first CR or LF in p[0, n), or n. Eight bytes at a time: a
// byte equal to neither leaves no high bit in `hits`. Bytes after the
// first hit may be marked wrongly (a borrow runs up), the first never is.
size_t FindLineEnd(const char* p, size_t n) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, 8);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);  // p[i] lowest
    const uint64_t cr = word ^ (kOnes * '\r'), lf = word ^ (kOnes * '\n');
    const uint64_t hits = (((cr - kOnes) & ~cr) | ((lf - kOnes) & ~lf)) & kHighs;
    if (hits) return i + static_cast<size_t>(std::countr_zero(hits)) / 8;
  }
  for (; i < n; ++i) {
    if (p[i] == '\r' || p[i] == '\n') return i;
  }
  return n;
}

}  // namespace

TextFile::~TextFile() {
  // A handle still open here belongs to a run that ended with a fatal
  // error: what it had not yet written is lost, as the user is told.
  writer_.reset();
  reader_.reset();
  source_.reset();
  if (fd_ >= 0) CloseFile(fd_);
}

uint64_t TextFile::OpenFd(FileAccess access) {
  if (is_open()) Close();
  const OpenedFile opened = OpenRunFile(name_, access, links_ == Links::kFollow);
  fd_ = opened.fd;
  return opened.size;
}

void TextFile::OpenRead(size_t block_size) {
  const uint64_t size = OpenFd(FileAccess::kRead);
  block_size = std::clamp<size_t>(block_size, kSmallestReadBlock, kReadBlockSize);
  source_ = OpenByteSource(fd_, block_size);
  mode_ = Mode::kInput;
  if (source_->compressed()) {
    // How much it holds is known only once it is read.
    opened_size_ = 0;
    in_ = Block(block_size);
    read_ahead_ = block_size == kReadBlockSize;
  } else {
    opened_size_ = static_cast<long long>(size);
    // A small file gets a small buffer; it may still grow while being read.
    size_t block = std::clamp<size_t>(static_cast<size_t>(size) + 1, std::min<size_t>(4096, block_size), block_size);
    in_ = Block(block);
    // A file of more than one block is read a block ahead on a second
    // thread, from its first read on.
    read_ahead_ = block_size == kReadBlockSize && size > block;
  }
  pos_ = end_ = mark_at_ = 0;
  block_offset_ = text_offset_ = 0;
  read_limit_ = UINT64_MAX;
  data_ended_ = sub_seen_ = pending_lf_ = false;
}

void TextFile::OpenWrite() {
  OpenFd(FileAccess::kWrite);
  mode_ = Mode::kOutput;
  out_ = Block(kWriteBlockSize);
  out_len_ = 0;
  flushed_ = 0;
}

void TextFile::OpenAppend() {
  OpenFd(FileAccess::kAppend);
  mode_ = Mode::kOutput;
  out_ = Block(kWriteBlockSize);
  out_len_ = 0;
  flushed_ = 0;
}

void TextFile::RequireInput() {
  if (mode_ == Mode::kClosed) throw FileError(kFileNotOpen).On(name_, kNotOpen);
  if (mode_ != Mode::kInput) throw FileError(kNotOpenForInput).On(name_, "it is open for writing, not reading");
}

void TextFile::RequireOutput() {
  if (mode_ == Mode::kClosed) throw FileError(kFileNotOpen).On(name_, kNotOpen);
  if (mode_ != Mode::kOutput) throw FileError(kNotOpenForOutput).On(name_, "it is open for reading, not writing");
}

bool TextFile::Fill() {
  if (data_ended_ || block_offset_ + end_ >= read_limit_) return false;
  StopIfInterrupted();
  long n;
  if (read_ahead_ && !reader_) reader_ = std::make_unique<ReadAhead>(*source_, in_.size(), kEndOfFileMark);
  if (reader_) {
    n = reader_->Next(in_, mark_at_);
  } else {
    n = source_->Read(in_.data(), in_.size());
    mark_at_ = WatchedAt(in_.data(), n, kEndOfFileMark);
  }
  if (n < 0) {
    FileFailure failure = FileErrorFromErrno(static_cast<int>(-n), name_);
    if (std::string damage = source_->Damage(); !damage.empty()) failure.On(name_, damage);
    throw failure;
  }
  block_offset_ += end_;
  pos_ = 0;
  end_ = static_cast<size_t>(n);
  if (n == 0) data_ended_ = true;
  return n > 0;
}

bool TextFile::SkipPendingLf() {
  if (sub_seen_) return false;
  if (pos_ >= end_ && !Fill()) return false;
  if (pending_lf_) {
    pending_lf_ = false;
    if (in_[pos_] == '\n' && ++pos_ >= end_ && !Fill()) return false;
  }
  if (in_[pos_] == kEndOfFileMark) {
    sub_seen_ = true;
    return false;
  }
  return true;
}

bool TextFile::AtEnd() {
  RequireInput();
  return !SkipPendingLf();
}

bool TextFile::NextLine(std::string_view& line) {
  RequireInput();
  if (!SkipPendingLf()) return false;
  line = ReadLineAfterChecks();
  return true;
}

std::string_view TextFile::ReadLine() {
  std::string_view line;
  return NextLine(line) ? line : std::string_view();
}

bool TextFile::NextLines(std::string_view& text) {
  RequireInput();
  if (!SkipPendingLf()) return false;
  text_offset_ = block_offset_ + pos_;
  const char* buf = in_.data();
  if (mark_at_ < end_) {
    // Nothing after the mark is read: the lines before it are the last.
    // Reads stop at the mark, so it is never behind pos_.
    size_t stop = mark_at_;
    text = std::string_view(buf + pos_, stop - pos_);
    pos_ = stop;
    sub_seen_ = true;
    return true;
  }
  size_t stop = end_;
  while (stop > pos_ && buf[stop - 1] != '\r' && buf[stop - 1] != '\n') --stop;
  if (stop == pos_) {
    text = ReadLineAfterChecks();  // a line that reaches past the block
    return true;
  }
  text = std::string_view(buf + pos_, stop - pos_);
  pos_ = stop;
  if (buf[stop - 1] == '\r') pending_lf_ = true;  // its LF may open the next block
  return true;
}

std::string_view TextFile::ReadCopiesOf(std::string_view line, size_t& copies) {
  copies = 0;
  const char* buf = in_.data();
  const size_t period = line.size() + 2;
  // Only a line read whole from this block and ended by CR LF qualifies.
  if (mode_ != Mode::kInput || pending_lf_ || pos_ < period || line.data() != buf + pos_ - period ||
      buf[pos_ - 2] != '\r' || buf[pos_ - 1] != '\n') {
    return {};
  }
  // Copies of the line follow while the block repeats itself with that
  // period: widen the span that matches, then narrow it down. `good` copies
  // are known, so each test compares only the `more` copies after them.
  const char* first = buf + pos_ - period;
  const size_t room = (end_ - pos_) / period;
  size_t good = 0;
  auto repeats = [&](size_t more) {
    const char* from = first + good * period;
    return std::memcmp(from, from + period, more * period) == 0;
  };
  size_t step = 1;
  while (good + step <= room && repeats(step)) {
    good += step;
    step *= 2;
  }
  for (; step > 0; step /= 2) {
    if (good + step <= room && repeats(step)) good += step;
  }
  copies = good;
  std::string_view bytes(buf + pos_, good * period);
  pos_ += good * period;
  return bytes;
}

void TextFile::SpillAppend(std::string_view piece) {
  // A long line grows by doubling, but never past what the file held when
  // it was opened: such a line is often most of its file.
  const size_t needed = spill_.size() + piece.size();
  if (needed > spill_.capacity()) {
    size_t grown = std::max(needed, 2 * spill_.capacity());
    if (opened_size_ > 0) grown = std::max(needed, std::min(grown, static_cast<size_t>(opened_size_)));
    spill_.reserve(grown);
  }
  spill_.insert(spill_.end(), piece.begin(), piece.end());
}

void TextFile::AddToLongLine(std::string_view piece) {
  if (!reducing_ && reducer_ && spill_.size() + piece.size() > longest_line_) {
    reducing_ = true;
    reducer_->Begin();
    reducer_->Add(std::string_view(spill_.data(), spill_.size()));
    spill_.clear();
  }
  if (reducing_) {
    reducer_->Add(piece);
  } else {
    SpillAppend(piece);
  }
}

std::string_view TextFile::LongLine() {
  if (reducing_) return reducer_->Finish();
  return std::string_view(spill_.data(), spill_.size());
}

std::string_view TextFile::ReadLineAfterChecks() {
  bool spilled = false;
  spill_.clear();
  reducing_ = false;
  for (;;) {
    const char* buf = in_.data();  // a new block may sit in another buffer
    if (pos_ < end_) {
      // The block's end-of-file mark is known: the line ends at it, or at
      // the first CR or LF before it.
      size_t stop = pos_ + FindLineEnd(buf + pos_, mark_at_ - pos_);
      if (stop < end_) {
        std::string_view piece(buf + pos_, stop - pos_);
        if (stop == mark_at_) {
          sub_seen_ = true;
          pos_ = stop;
        } else if (buf[stop] == '\r' && stop + 1 < end_) {
          pos_ = stop + (buf[stop + 1] == '\n' ? 2 : 1);
        } else {
          // A CR at the end of the block: its LF, if any, is in the next one.
          pending_lf_ = buf[stop] == '\r';
          pos_ = stop + 1;
        }
        if (!spilled) return piece;
        AddToLongLine(piece);
        return LongLine();
      }
      AddToLongLine(std::string_view(buf + pos_, end_ - pos_));
      spilled = true;
      pos_ = end_;
    }
    if (!Fill()) return LongLine();
  }
}

void TextFile::Flush() {
  StopIfInterrupted();
  if (!writer_) writer_ = std::make_unique<WriteBehind>(fd_, name_);
  int err = writer_->Submit(out_, out_len_);
  flushed_ += out_len_;
  out_len_ = 0;
  if (err != 0) throw FileErrorFromErrno(err, name_);
}

void TextFile::FlushAll() {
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

void TextFile::Write(std::string_view text) {
  RequireOutput();
  while (!text.empty()) {
    if (out_len_ == out_.size()) Flush();
    size_t n = std::min(text.size(), out_.size() - out_len_);
    std::memcpy(out_.data() + out_len_, text.data(), n);
    out_len_ += n;
    text.remove_prefix(n);
  }
}

void TextFile::WriteLineCopies(std::string_view line, uint64_t count) {
  RequireOutput();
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

void TextFile::Reset() {
  writer_.reset();
  reader_.reset();
  source_.reset();
  read_ahead_ = false;
  mode_ = Mode::kClosed;
  fd_ = -1;
  out_len_ = 0;
  // Large buffers are not kept between steps.
  in_ = Block();
  out_ = Block();
  std::vector<char>().swap(spill_);
}

void TextFile::Close() {
  if (!is_open()) throw FileError(kFileNotOpen).On(name_, kNotOpen);
  int fd = fd_;
  if (mode_ == Mode::kOutput) {
    try {
      FlushAll();
    } catch (...) {
      Reset();
      CloseFile(fd);
      throw;
    }
  }
  Reset();
  if (int err = CloseFile(fd)) throw FileErrorFromErrno(err, name_);
}

void TextFile::Erase() {
  if (is_open()) throw FileError(kFileNotAssigned).On(name_, "it is still open after a failure before");
  if (int err = RemoveFileName(name_)) throw FileErrorFromErrno(err, name_);
}

bool TextFile::Exists(const std::string& name) {
  const std::optional<FileFacts> facts = FactsAtName(name);
  return facts && facts->kind != FileKind::kDirectory;
}

}  // namespace vk
