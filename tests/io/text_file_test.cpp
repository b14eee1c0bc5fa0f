#include "io/text_file.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/errors.h"
#include "test_util.h"

namespace vk {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Room for as many lines as the file has line ends: some cases read
// millions of empty lines, and moving them as the list grows would cost
// more than reading them.
std::vector<std::string> ListWithRoomForTheLinesOf(const std::string& name) {
  const std::string bytes = ReadFile(name);
  std::vector<std::string> lines;
  const auto line_ends = std::count_if(bytes.begin(), bytes.end(), [](char c) { return c == '\r' || c == '\n'; });
  lines.reserve(static_cast<size_t>(line_ends) + 1);
  return lines;
}

std::vector<std::string> ReadAllLines(const std::string& name) {
  TextFile file(name);
  file.OpenRead();
  std::vector<std::string> lines = ListWithRoomForTheLinesOf(name);
  while (!file.AtEnd()) lines.emplace_back(file.ReadLine());
  file.Close();
  return lines;
}

// The same lines, taken a run at a time and split here at LF, CR LF and a
// CR alone; a run holds whole lines.
std::vector<std::string> ReadAllLinesInRuns(const std::string& name) {
  TextFile file(name);
  file.OpenRead();
  std::vector<std::string> lines = ListWithRoomForTheLinesOf(name);
  for (std::string_view run; file.NextLines(run);) {
    size_t start = 0;
    for (size_t i = 0; i < run.size(); ++i) {
      if (run[i] != '\r' && run[i] != '\n') continue;
      lines.emplace_back(run.substr(start, i - start));
      if (run[i] == '\r' && i + 1 < run.size() && run[i + 1] == '\n') ++i;
      start = i + 1;
    }
    if (start < run.size()) lines.emplace_back(run.substr(start));
  }
  file.Close();
  return lines;
}

int FailureCode(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const FileFailure& failure) {
    return failure.code();
  }
  return 0;
}

TEST(TextFileRead, LineEndsAndEndOfFileMark) {
  TempDir dir;
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"A", {"A"}},
      {"A\r\nB\r\n", {"A", "B"}},
      {"A\nB\n", {"A", "B"}},
      {"A\rB\r", {"A", "B"}},
      {"A\n\rB", {"A", "", "B"}},
      {"A\r\n\r\n", {"A", ""}},
      {"A\x1a" "B\r\n", {"A"}},
      {"\x1a", {}},
      {"A\r\n\x1a\r\nB", {"A"}},
      // Longer than a 16-byte chunk: every kind of line end inside one.
      {"A\r\nBB\rC\n\r\nDDDDDDDD\r\r\nE\r\n\r\nF", {"A", "BB", "C", "", "DDDDDDDD", "", "E", "", "F"}},
      {std::string("N\0L\tx\x80\xff", 7), {std::string("N\0L\tx\x80\xff", 7)}},
  };
  for (const Case& c : cases) {
    WriteFile("in.txt", c.bytes);
    EXPECT_EQ(ReadAllLines("in.txt"), c.lines) << testing::PrintToString(c.bytes);
    EXPECT_EQ(ReadAllLinesInRuns("in.txt"), c.lines) << testing::PrintToString(c.bytes);
  }
}

TEST(TextFileRead, LinesCrossingBlocksAndPastTheEnd) {
  TempDir dir;
  // A CR at the end of one block and its LF at the start of the next, and
  // lines far longer than a block.
  std::string big(3 << 20, 'x');
  std::string bytes = std::string(TextFile::kReadBlockSize - 1, 'a') + "\r\n" + big + "\rz";
  WriteFile("in.txt", bytes);
  std::vector<std::string> lines = ReadAllLines("in.txt");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], std::string(TextFile::kReadBlockSize - 1, 'a'));
  EXPECT_EQ(lines[1], big);
  EXPECT_EQ(lines[2], "z");
  EXPECT_EQ(ReadAllLinesInRuns("in.txt"), lines);
  // A CR LF split by the block end, after short lines.
  WriteFile("in.txt", std::string(TextFile::kReadBlockSize - 3, '\n') + "a\r\nb");
  EXPECT_EQ(ReadAllLinesInRuns("in.txt"), ReadAllLines("in.txt"));

  TextFile file("in.txt");
  WriteFile("in.txt", "only\r\n");
  file.OpenRead();
  EXPECT_EQ(file.ReadLine(), "only");
  EXPECT_TRUE(file.AtEnd());
  EXPECT_EQ(file.ReadLine(), "");  // nothing left: an empty line, no failure
  file.Close();
}

// The end-of-file mark in a block read ahead: at its start, after a CR
// that ends the block before, and within a line. Nothing after it is read.
TEST(TextFileRead, EndOfFileMarkInALaterBlock) {
  TempDir dir;
  const size_t block = TextFile::kReadBlockSize;
  std::string lines;
  for (size_t i = 0; lines.size() + 12 < block; ++i) lines += "line " + std::to_string(i % 100000) + "\r\n";
  const std::string fill = lines + std::string(block - lines.size() - 1, 'x');  // one byte short of a block
  for (const std::string& bytes : {fill + "\r\x1a" "after\r\n", fill + "y\x1a" "after\r\n",
                                   fill + "\r\ny\r\nz\x1a\r\nafter" + std::string(block, 'w')}) {
    WriteFile("in.txt", bytes);
    std::vector<std::string> want;
    std::string line;
    for (char c : bytes.substr(0, bytes.find('\x1a'))) {
      if (c == '\n') continue;
      if (c == '\r') {
        want.push_back(line);
        line.clear();
      } else {
        line += c;
      }
    }
    if (!line.empty()) want.push_back(line);
    EXPECT_TRUE(ReadAllLines("in.txt") == want);
    EXPECT_TRUE(ReadAllLinesInRuns("in.txt") == want);
  }
}

TEST(TextFileRead, CopiesOfALineAreReadAtOnce) {
  test::TempDir dir;
  // Every count of copies stops exactly before the first line that
  // differs, wherever the widening and narrowing steps fall.
  for (size_t n : {1, 2, 3, 5, 6, 7, 8, 9, 15, 16, 17, 100, 511, 512, 513, 999}) {
    SCOPED_TRACE(n);
    std::string bytes;
    for (size_t i = 0; i <= n; ++i) bytes += "NAME\r\n";
    bytes += "NAMF\r\nNAME\r\n";
    test::WriteFile("in.txt", bytes);
    TextFile file("in.txt");
    file.OpenRead();
    std::string_view line;
    size_t copies = 0;
    ASSERT_TRUE(file.NextLine(line));
    EXPECT_EQ(file.ReadCopiesOf(line, copies).size(), n * 6);
    EXPECT_EQ(copies, n);
    ASSERT_TRUE(file.NextLine(line));
    EXPECT_EQ(line, "NAMF");
    file.Close();
  }
  // Only lines ended by CR LF, and only exact copies.
  test::WriteFile("in.txt", "AB\nAB\r\nABC\r\n\r\n\r\n");
  TextFile file("in.txt");
  file.OpenRead();
  std::string_view line;
  size_t copies = 0;
  ASSERT_TRUE(file.NextLine(line));  // "AB" ended by LF alone: no copies taken
  EXPECT_EQ(line, "AB");
  EXPECT_EQ(file.ReadCopiesOf(line, copies), "");
  EXPECT_EQ(copies, 0u);
  ASSERT_TRUE(file.NextLine(line));
  EXPECT_EQ(file.ReadCopiesOf(line, copies), "");  // "ABC" is not a copy
  ASSERT_TRUE(file.NextLine(line));
  EXPECT_EQ(line, "ABC");
  ASSERT_TRUE(file.NextLine(line));
  EXPECT_EQ(line, "");
  EXPECT_EQ(file.ReadCopiesOf(line, copies), "\r\n");
  EXPECT_TRUE(file.AtEnd());
  file.Close();
}

TEST(TextFileWrite, LinesEndWithCrLfAndAppendKeepsContent) {
  TempDir dir;
  TextFile file("out.txt");
  file.OpenWrite();
  file.WriteLine("one");
  file.Write("tw");
  file.WriteLine("o");
  file.Close();
  EXPECT_EQ(ReadFile("out.txt"), "one\r\ntwo\r\n");
  file.OpenAppend();
  file.WriteLine();
  file.Close();
  EXPECT_EQ(ReadFile("out.txt"), "one\r\ntwo\r\n\r\n");
  file.OpenWrite();  // creating again empties it
  file.Close();
  EXPECT_EQ(ReadFile("out.txt"), "");
}

TEST(TextFileWrite, EmptyLinesFromViewsWithoutData) {
  TempDir dir;
  TextFile file("out.txt");
  file.OpenWrite();
  file.WriteLine(std::string_view());  // no data pointer at all
  file.Write(std::string_view());
  file.WriteLine("");
  file.Close();
  EXPECT_EQ(ReadFile("out.txt"), "\r\n\r\n");
}

TEST(TextFileWrite, LinesOfEveryShortLength) {
  TempDir dir;
  // Short lines are copied by words of their own: every length, each byte
  // in its place, nothing of the next line overwritten.
  std::string expected;
  TextFile file("out.txt");
  file.OpenWrite();
  for (size_t n = 0; n <= 40; ++n) {
    std::string line;
    for (size_t i = 0; i < n; ++i) line += static_cast<char>('a' + (n + i) % 26);
    file.WriteLine(line);
    expected += line + "\r\n";
  }
  file.Close();
  EXPECT_EQ(ReadFile("out.txt"), expected);
}

// Copies of a line, between other lines, across the output blocks, and a
// line too long to be copied within a block.
TEST(TextFileWrite, CopiesOfALine) {
  TempDir dir;
  struct Case {
    size_t length;
    uint64_t count;
  };
  const Case cases[] = {{0, 3}, {1, 1}, {13, 0}, {13, 2}, {13, 7}, {13, 300000}, {40, 100001}, {200000, 3}};
  std::string expected;
  TextFile file("out.txt");
  file.OpenWrite();
  for (const Case& c : cases) {
    std::string line;
    for (size_t i = 0; i < c.length; ++i) line += static_cast<char>('a' + (c.length + i) % 26);
    file.WriteLine("between");
    file.WriteLineCopies(line, c.count);
    expected += "between\r\n";
    for (uint64_t i = 0; i < c.count; ++i) expected += line + "\r\n";
  }
  file.Close();
  EXPECT_TRUE(ReadFile("out.txt") == expected);
}

// The bytes written so far, as the scan counts each day's start in its
// name lists by them: right across the blocks handed to the second thread.
TEST(TextFileWrite, WrittenCountsEveryByteAcrossBlocks) {
  TempDir dir;
  TextFile out("out.txt");
  out.OpenWrite();
  uint64_t expected = 0;
  const std::string line(100, 'n');
  for (int i = 0; i < 30000; ++i) {  // about three blocks
    out.WriteLine(line);
    expected += line.size() + 2;
    if (i % 997 == 0) {
      ASSERT_EQ(out.written(), expected) << i;
    }
  }
  out.WriteLineCopies("copy", 100000);
  expected += 6 * 100000;
  EXPECT_EQ(out.written(), expected);
  out.Close();
  EXPECT_EQ(ReadFile("out.txt").size(), expected);
}

TEST(TextFileWrite, ReopeningAnOpenHandleWritesOutWhatItHolds) {
  TempDir dir;
  TextFile file("out.txt");
  file.OpenWrite();
  file.WriteLine("kept");
  file.OpenRead();
  EXPECT_EQ(file.ReadLine(), "kept");
  file.Close();
}

TEST(TextFileErrors, HandleStateFailures) {
  TempDir dir;
  WriteFile("in.txt", "x\r\n");
  // Every read and every write asks the handle's mode first.
  std::string_view text;
  auto reads = [&](TextFile& file) {
    return std::vector<std::function<void()>>{[&] { file.ReadLine(); }, [&] { file.AtEnd(); },
                                              [&] { file.NextLines(text); }};
  };
  auto writes = [&](TextFile& file) {
    return std::vector<std::function<void()>>{[&] { file.WriteLine("x"); }, [&] { file.Write("x"); },
                                              [&] { file.WriteLineCopies("x", 3); }};
  };
  TextFile closed("in.txt");
  for (const auto& call : reads(closed)) EXPECT_EQ(FailureCode(call), kFileNotOpen);
  for (const auto& call : writes(closed)) EXPECT_EQ(FailureCode(call), kFileNotOpen);
  EXPECT_EQ(FailureCode([&] { closed.Close(); }), kFileNotOpen);

  TextFile reading("in.txt");
  reading.OpenRead();
  for (const auto& call : writes(reading)) EXPECT_EQ(FailureCode(call), kNotOpenForOutput);
  EXPECT_EQ(FailureCode([&] { reading.Erase(); }), kFileNotAssigned);
  reading.Close();

  TextFile writing("out.txt");
  writing.OpenWrite();
  for (const auto& call : reads(writing)) EXPECT_EQ(FailureCode(call), kNotOpenForInput);
  writing.Close();
  EXPECT_EQ(ReadFile("out.txt"), "");  // nothing was written by the calls that failed
}

TEST(TextFileErrors, OpenFailuresMapToTheUsersCodes) {
  TempDir dir;
  ::mkdir("folder", 0755);
  WriteFile("held.txt", "x\r\n");
  EXPECT_EQ(FailureCode([] { TextFile("missing.txt").OpenRead(); }), kFileNotFound);
  EXPECT_EQ(FailureCode([] { TextFile("nofolder/x.txt").OpenRead(); }), kInvalidFilename);
  EXPECT_EQ(FailureCode([] { TextFile("nofolder/x.txt").OpenWrite(); }), kInvalidFilename);
  EXPECT_EQ(FailureCode([] { TextFile("folder").OpenRead(); }), kAccessDenied);
  EXPECT_EQ(FailureCode([] { TextFile("folder").OpenWrite(); }), kAccessDenied);
  EXPECT_EQ(FailureCode([] { TextFile("held.txt/x").OpenRead(); }), kInvalidFilename);
  EXPECT_EQ(FailureCode([] { TextFile(std::string(5000, 'n')).OpenRead(); }), kInvalidFilename);

  // Appending to a missing file fails and creates nothing.
  EXPECT_EQ(FailureCode([] { TextFile("new.txt").OpenAppend(); }), kFileNotFound);
  EXPECT_FALSE(test::FileExists("new.txt"));
  EXPECT_EQ(FailureCode([] { TextFile("new.txt").Erase(); }), kFileNotFound);

  // Another writer holds the file: no open of ours, and writing leaves the
  // content alone.
  int other = ::open("held.txt", O_RDWR);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  EXPECT_EQ(FailureCode([] { TextFile("held.txt").OpenRead(); }), kAccessDenied);
  EXPECT_EQ(FailureCode([] { TextFile("held.txt").OpenWrite(); }), kAccessDenied);
  EXPECT_EQ(ReadFile("held.txt"), "x\r\n");
  ::close(other);
  EXPECT_EQ(FailureCode([] { TextFile("held.txt").OpenRead(); }), 0);

  // A reader holds it: others may read it too, but no one may write it.
  int reader = ::open("held.txt", O_RDONLY);
  ASSERT_EQ(::flock(reader, LOCK_SH), 0);
  EXPECT_EQ(FailureCode([] { TextFile("held.txt").OpenRead(); }), 0);
  EXPECT_EQ(FailureCode([] { TextFile("held.txt").OpenAppend(); }), kAccessDenied);
  EXPECT_EQ(FailureCode([] { TextFile("held.txt").OpenWrite(); }), kAccessDenied);
  EXPECT_EQ(ReadFile("held.txt"), "x\r\n");
  ::close(reader);
}

// A file-size limit on this process while the object lives; a write past
// it fails with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {bytes, saved_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, old_handler_);
  }

 private:
  struct rlimit saved_;
  void (*old_handler_)(int);
};

TEST(TextFileErrors, DiskFullOnWriteAndOnClose) {
  TempDir dir;
  FileSizeLimit limit(1000);
  TextFile full("out.txt");
  full.OpenWrite();
  full.WriteLine(std::string(2000, 'x'));  // held in the buffer until closed
  EXPECT_EQ(FailureCode([&] { full.Close(); }), kDiskFull);
  EXPECT_FALSE(full.is_open());  // closed even though writing out failed
  full.OpenWrite();
  EXPECT_EQ(FailureCode([&] { full.Write(std::string(3 << 20, 'x')); }), kDiskFull);
  EXPECT_EQ(FailureCode([&] { full.Close(); }), kDiskFull);
}

TEST(FileErrorText, FixedTextsAndUnknownCodes) {
  EXPECT_EQ(FileErrorText(2), "File not found");
  EXPECT_EQ(FileErrorText(103), "File not open");
  // The codes no step raises keep their texts too.
  EXPECT_EQ(FileErrorText(15), "Invalid drive specified");
  EXPECT_EQ(FileErrorText(100), "Read past end of file");
  EXPECT_EQ(FileErrorText(106), "Invalid input");
  EXPECT_EQ(FileErrorText(7), "Unknown Run-Time error : 007");
  EXPECT_EQ(FileErrorText(1234), "Unknown Run-Time error : 1234");
}

TEST(FileErrorFromErrno, MapsSystemErrors) {
  struct Case {
    int err;
    const char* text;
  };
  const Case cases[] = {
      {ENOTDIR, "Invalid filename"}, {ENAMETOOLONG, "Invalid filename"}, {EMFILE, "Too many open files"},
      {ENFILE, "Too many open files"}, {EACCES, "Access denied"},     {EPERM, "Access denied"},
      {EROFS, "Access denied"},        {ETXTBSY, "Access denied"},    {EBUSY, "Access denied"},
      {EISDIR, "Access denied"},       {EWOULDBLOCK, "Access denied"}, {EBADF, "Invalid file handle"},
      {ENOSPC, "Disk Full"},           {EDQUOT, "Disk Full"},         {EFBIG, "Disk Full"},
      {EIO, "Unknown Run-Time error : 005"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(FileErrorFromErrno(c.err, "x").what(), c.text) << c.err;
  }
  // EIO is 5 on Linux, the number of "Access denied": its code must not say so.
  FileFailure io = FileErrorFromErrno(EIO, "x");
  EXPECT_EQ(io.code(), kUnmappedSystemError);
  EXPECT_EQ(io.system_error(), EIO);
  EXPECT_EQ(FileErrorFromErrno(EACCES, "x").code(), kAccessDenied);
}

TEST(TextFileExists, DirectoriesDoNotCountLinksCountAsThemselves) {
  TempDir dir;
  ::mkdir("folder", 0755);
  WriteFile("file", "");
  ASSERT_EQ(::symlink("nowhere", "dangling"), 0);
  EXPECT_FALSE(TextFile::Exists("folder"));
  EXPECT_TRUE(TextFile::Exists("file"));
  EXPECT_TRUE(TextFile::Exists("dangling"));  // so the clean-up removes it
  EXPECT_FALSE(TextFile::Exists("none"));
}

TEST(TextFileOpen, OnlyRegularFilesAndLinksOnlyWhereAllowed) {
  TempDir dir;
  WriteFile("real", "line\r\n");
  ASSERT_EQ(::symlink("real", "link"), 0);
  ASSERT_EQ(::symlink("absent", "dangling"), 0);
  ASSERT_EQ(::mkfifo("fifo", 0644), 0);
  ASSERT_EQ(::symlink("/dev/zero", "device"), 0);
  struct Case {
    const char* name;
    TextFile::Links links;
    int read, write, append;  // failure codes; 0 for success
  };
  const Case cases[] = {
      {"real", TextFile::Links::kRefuse, 0, 0, 0},
      {"link", TextFile::Links::kRefuse, kAccessDenied, kAccessDenied, kAccessDenied},
      {"link", TextFile::Links::kFollow, 0, 0, 0},
      {"dangling", TextFile::Links::kRefuse, kAccessDenied, kAccessDenied, kAccessDenied},
      // FIFOs never block an open: without a partner or with one, refused
      {"fifo", TextFile::Links::kRefuse, kAccessDenied, kAccessDenied, kAccessDenied},
      {"device", TextFile::Links::kFollow, kAccessDenied, kAccessDenied, kAccessDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An open that blocked would hang the suite: each row runs in a child
    // that has a few seconds to give its failure codes.
    const std::optional<std::string> codes = test::InChildWithin(10, [&] {
      TextFile file(c.name, c.links);
      std::string got = std::to_string(FailureCode([&] { file.OpenRead(); })) + " " +
                        std::to_string(FailureCode([&] { file.OpenAppend(); })) + " " +
                        std::to_string(FailureCode([&] { file.OpenWrite(); }));
      if (file.is_open()) file.Close();
      return got;
    });
    EXPECT_EQ(codes, std::to_string(c.read) + " " + std::to_string(c.append) + " " + std::to_string(c.write))
        << "(none: an open blocked)";
  }
  EXPECT_FALSE(test::FileExists("absent"));  // a dangling link made nothing
  EXPECT_EQ(ReadFile("real"), "");           // emptied through the allowed link only
}

}  // namespace
}  // namespace vk
