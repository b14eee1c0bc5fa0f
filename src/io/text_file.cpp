#include "io/text_file.h"

#include "io/errors.h"
#include "io/file_facts.h"

namespace vk {

namespace {

// Causes of failures that no system error names well.
constexpr const char* kNotOpen = "it was never opened, after a failure before";

}  // namespace

TextFile::~TextFile() {
  // A handle still open here belongs to a run that ended with a fatal
  // error: what it had not yet written is lost, as the user is told. The
  // threads end before the file is closed.
  writer_.Reset();
  reader_.Reset();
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
  reader_.Open(fd_, size, block_size, name_);
  mode_ = Mode::kInput;
}

void TextFile::OpenWrite() {
  OpenFd(FileAccess::kWrite);
  writer_.Open(fd_, name_);
  mode_ = Mode::kOutput;
}

void TextFile::OpenAppend() {
  OpenFd(FileAccess::kAppend);
  writer_.Open(fd_, name_);
  mode_ = Mode::kOutput;
}

void TextFile::NotOpenForInput() const {
  if (mode_ == Mode::kClosed) throw FileError(kFileNotOpen).On(name_, kNotOpen);
  throw FileError(kNotOpenForInput).On(name_, "it is open for writing, not reading");
}

void TextFile::NotOpenForOutput() const {
  if (mode_ == Mode::kClosed) throw FileError(kFileNotOpen).On(name_, kNotOpen);
  throw FileError(kNotOpenForOutput).On(name_, "it is open for reading, not writing");
}

void TextFile::Reset() {
  writer_.Reset();
  reader_.Reset();
  mode_ = Mode::kClosed;
  fd_ = -1;
}

void TextFile::Close() {
  if (!is_open()) throw FileError(kFileNotOpen).On(name_, kNotOpen);
  int fd = fd_;
  if (mode_ == Mode::kOutput) {
    try {
      writer_.FlushAll();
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
