// Where a text file's bytes come from: the file itself, or, when it begins
// with the gzip magic bytes (whatever its name), the data it holds
// decompressed as it is read. Several gzip members one after another are
// one stream.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace vk {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to `size` bytes into `data`: how many, 0 at the end of the data, or
  // -errno of a failure. Compressed data that is damaged or cut short is
  // EIO, after every byte that could be recovered before it.
  virtual long Read(char* data, size_t size) = 0;
  // Whether the bytes are decompressed: their number is not the file's size.
  virtual bool compressed() const = 0;
  // After Read gave EIO for compressed data: where in the file the damage
  // begins, in plain words. Empty otherwise.
  virtual std::string Damage() const { return {}; }
};

// The source of an open, regular file, read from its start. Raises nothing:
// a failure to look at the file's first bytes is the first Read's. A
// compressed file is read from the disk in blocks of `read_size` bytes,
// 4 KiB to 256 KiB: a look at its head needs far less than a whole read.
std::unique_ptr<ByteSource> OpenByteSource(int fd, size_t read_size = 256 << 10);

}  // namespace vk
