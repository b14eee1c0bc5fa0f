/*
 * Writes plain, compressed, truncated and damaged files to a temporary folder, drains each through
 * OpenByteSource and compares the bytes and the final errno with the table. ReadAll does the
 * draining and stops at the first result that is zero or negative. Each file is read with three
 * chunk sizes, as the result must not depend on how a caller sizes its reads.
 */
#include "io/byte_source.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

#include "test_util.h"

namespace vk {
namespace {

using test::WriteFile;

using test::Gzip;

struct Read {
  std::string bytes;
  int error = 0;  // the errno that ended the reading, or 0 at a clean end
};

// Everything a source gives, in reads of `chunk` bytes.
Read ReadAll(const std::string& path, size_t chunk) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  std::unique_ptr<ByteSource> source = OpenByteSource(fd);
  Read read;
  std::string buffer(chunk, '\0');
  for (;;) {
    const long n = source->Read(buffer.data(), buffer.size());
    // A failure arrives as a negated errno, so -EIO is kept as EIO; bytes from earlier reads stay
    // in the result.
    if (n < 0) read.error = static_cast<int>(-n);
    if (n <= 0) break;
    read.bytes.append(buffer.data(), static_cast<size_t>(n));
  }
  // Holds after a failure too: the error is given once, then 0.
  EXPECT_EQ(source->Read(buffer.data(), buffer.size()), 0) << "asked again after the end";
  ::close(fd);
  return read;
}

TEST(ByteSource, PlainAndGzipFilesWhateverTheirNames) {
  test::TempDir dir;
  // Random names: the compressed file is larger than one block of its input.
  std::mt19937_64 random(9);
  std::string big;
  // About 40 bytes a line, some 1.6 MB in all, so the 2 MiB chunk has room for the whole text.
  for (int i = 0; i < 40000; ++i) big += "+ Import #" + std::to_string(i) + " to " + std::to_string(random()) + "\r\n";
  const std::string gzip = Gzip(big);
  struct Case {
    const char* what;
    std::string file;
    Read want;
  };
  const Case cases[] = {
      {"plain", big, {big, 0}},
      {"empty", "", {"", 0}},
      {"one byte of the magic only", "\x1f", {"\x1f", 0}},
      {"a member", gzip, {big, 0}},
      {"two members are one stream", Gzip("first\r\n") + Gzip("second\r\n"), {"first\r\nsecond\r\n", 0}},
      {"zero bytes after a member", Gzip("padded\r\n") + std::string(100, '\0'), {"padded\r\n", 0}},
      {"cut short: what came before, then EIO", gzip.substr(0, gzip.size() / 2), {"", EIO}},
      {"cut in the trailer", gzip.substr(0, gzip.size() - 3), {big, EIO}},
      {"not a member after a member", Gzip("first\r\n") + "garbage", {"first\r\n", EIO}},
      {"the magic and nothing else", "\x1f\x8b", {"", EIO}},
      {"damaged data", gzip.substr(0, 20) + std::string(200, 'x') + gzip.substr(220), {"", EIO}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("log", c.file);
    for (size_t chunk : {size_t{7}, size_t{1} << 16, size_t{2} << 20}) {
      const Read read = ReadAll("log", chunk);
      EXPECT_EQ(read.error, c.want.error) << chunk;
      // How much comes out before the cut is not fixed, so the table's empty string is not
      // compared. Other failing cases with no bytes listed check the error alone.
      if (std::string(c.what).starts_with("cut short")) {
        EXPECT_TRUE(big.starts_with(read.bytes)) << chunk;  // a prefix, as far as the data went
        EXPECT_GT(read.bytes.size(), 0u) << chunk;
      } else if (c.want.error == 0 || !c.want.bytes.empty()) {
        // Not EXPECT_EQ, which would print both texts in full on a mismatch.
        EXPECT_TRUE(read.bytes == c.want.bytes) << chunk << ": " << read.bytes.size() << " bytes";
      }
    }
  }
}

}  // namespace
}  // namespace vk
