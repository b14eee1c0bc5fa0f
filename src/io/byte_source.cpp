#include "io/byte_source.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>
#include <zlib.h>

#include "io/system_file.h"


namespace vk {

namespace {

constexpr unsigned char kGzipMagic[2] = {0x1f, 0x8b};

class PlainSource final : public ByteSource {
 public:
  explicit PlainSource(int fd) : fd_(fd) {}
  long Read(char* data, size_t size) override { return ReadSome(fd_, data, size); }
  bool compressed() const override { return false; }

 private:
  const int fd_;
};

class GzipSource final : public ByteSource {
 public:
  GzipSource(int fd, size_t read_size) : fd_(fd), input_(std::clamp<size_t>(read_size, 4096, kInputBlock)) {
    // 16 + the largest window: gzip members only, their headers and
    // trailers (CRC and length) checked.
    ok_ = inflateInit2(&stream_, 16 + MAX_WBITS) == Z_OK;
  }
  ~GzipSource() override { inflateEnd(&stream_); }
  GzipSource(const GzipSource&) = delete;
  GzipSource& operator=(const GzipSource&) = delete;

  bool compressed() const override { return true; }

  long Read(char* data, size_t size) override {
    if (pending_error_ != 0) {
      ended_ = true;
      return -std::exchange(pending_error_, 0);
    }
    if (ended_) return 0;
    if (!ok_) return Stop(Damaged("the decompressor could not start"));
    stream_.next_out = reinterpret_cast<Bytef*>(data);
    stream_.avail_out = static_cast<uInt>(std::min<size_t>(size, 1u << 30));
    int error = 0;
    while (stream_.avail_out > 0 && error == 0 && !ended_) {
      if (stream_.avail_in == 0) {
        const long n = ReadSome(fd_, reinterpret_cast<char*>(input_.data()), input_.size());
        if (n < 0) {
          error = static_cast<int>(-n);
        } else if (n == 0) {
          // The input ended: cleanly after a member, or cut short inside one.
          if (between_members_) {
            ended_ = true;
          } else {
            error = Damaged("it is cut short: the compressed data ends at byte " + std::to_string(file_bytes_) +
                            " in the middle of a member");
          }
        } else {
          stream_.next_in = input_.data();
          stream_.avail_in = static_cast<uInt>(n);
          file_bytes_ += static_cast<uint64_t>(n);
        }
        continue;
      }
      if (between_members_) {
        error = NextMember();
        continue;
      }
      const int result = inflate(&stream_, Z_NO_FLUSH);
      if (result == Z_STREAM_END) {
        between_members_ = true;
        inflateReset(&stream_);
      } else if (result != Z_OK && result != Z_BUF_ERROR) {
        // Not gzip data, or damaged: a bad block, CRC or length. zlib finds
        // the fault where the data stops making sense, which for a check
        // sum is just after it: the damage lies at or before that byte.
        error = Damaged("the compressed data is damaged, found at byte " + std::to_string(Consumed()) + " (" +
                        (stream_.msg ? stream_.msg : "bad data") + ")");
      }
    }
    const long produced = static_cast<long>(reinterpret_cast<char*>(stream_.next_out) - data);
    if (error == 0) return produced;
    if (produced > 0) {
      pending_error_ = error;  // what came before the damage first
      return produced;
    }
    return Stop(error);
  }

 private:
  static constexpr size_t kInputBlock = 256 << 10;

  std::string Damage() const override { return damage_; }

  int Damaged(std::string where) {
    damage_ = std::move(where);
    return EIO;
  }

  // Bytes of the file taken in so far, counted from 0: the offset of the
  // next byte inflate would look at.
  uint64_t Consumed() const { return file_bytes_ - stream_.avail_in; }

  long Stop(int error) {
    ended_ = true;
    return -error;
  }

  // After a member: the next one's magic bytes, or zero bytes some tools
  // pad with up to the end. Anything else is damage (EIO).
  int NextMember() {
    if (!padded_ && *stream_.next_in == kGzipMagic[0]) {
      between_members_ = false;  // inflate checks the rest of the header
      return 0;
    }
    while (stream_.avail_in > 0 && *stream_.next_in == 0) {
      ++stream_.next_in;
      --stream_.avail_in;
      padded_ = true;
    }
    if (stream_.avail_in == 0 && padded_) return 0;  // more padding, or the end, follows
    return Damaged("the compressed data is damaged, found at byte " + std::to_string(Consumed()) +
                   " (a byte that begins no gzip member)");
  }

  const int fd_;
  z_stream stream_ = {};
  std::vector<Bytef> input_;
  bool ok_ = false;
  bool ended_ = false;
  bool between_members_ = false;
  bool padded_ = false;
  int pending_error_ = 0;
  uint64_t file_bytes_ = 0;  // read from the file so far
  std::string damage_;
};

}  // namespace

std::unique_ptr<ByteSource> OpenByteSource(int fd, size_t read_size) {
  unsigned char head[2];
  if (ReadAt(fd, reinterpret_cast<char*>(head), 2, 0) == 2 && std::memcmp(head, kGzipMagic, 2) == 0) {
    return std::make_unique<GzipSource>(fd, read_size);
  }
  return std::make_unique<PlainSource>(fd);
}

}  // namespace vk
