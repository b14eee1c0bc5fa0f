#include "io/line_reader.h"

#include <algorithm>
#include <cstring>

#include "io/errors.h"
#include "io/interrupt.h"
#include "simd/byte_search.h"

namespace vk {

namespace {

constexpr char kEndOfFileMark = 26;

}  // namespace

void LineReader::Open(int fd, uint64_t size, size_t block_size, const std::string& name) {
  name_ = name;
  block_size = std::clamp<size_t>(block_size, kSmallestReadBlock, kReadBlockSize);
  source_ = OpenByteSource(fd, block_size);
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

void LineReader::Reset() {
  reader_.reset();
  source_.reset();
  read_ahead_ = false;
  // Large buffers are not kept between steps.
  in_ = Block();
  std::vector<char>().swap(spill_);
}

bool LineReader::Fill() {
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

bool LineReader::SkipPendingLf() {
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

bool LineReader::NextLine(std::string_view& line) {
  if (!SkipPendingLf()) return false;
  line = ReadLineAfterChecks();
  return true;
}

bool LineReader::NextLines(std::string_view& text) {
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

std::string_view LineReader::ReadCopiesOf(std::string_view line, size_t& copies) {
  copies = 0;
  const char* buf = in_.data();
  const size_t period = line.size() + 2;
  // Only a line read whole from this block and ended by CR LF qualifies.
  if (pending_lf_ || pos_ < period || line.data() != buf + pos_ - period || buf[pos_ - 2] != '\r' ||
      buf[pos_ - 1] != '\n') {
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

void LineReader::SpillAppend(std::string_view piece) {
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

void LineReader::AddToLongLine(std::string_view piece) {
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

std::string_view LineReader::LongLine() {
  if (reducing_) return reducer_->Finish();
  return std::string_view(spill_.data(), spill_.size());
}

std::string_view LineReader::ReadLineAfterChecks() {
  bool spilled = false;
  spill_.clear();
  reducing_ = false;
  for (;;) {
    const char* buf = in_.data();  // a new block may sit in another buffer
    if (pos_ < end_) {
      // The block's end-of-file mark is known: the line ends at it, or at
      // the first CR or LF before it.
      size_t stop = pos_ + FindFirstOf(buf + pos_, mark_at_ - pos_, '\r', '\n');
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

}  // namespace vk
