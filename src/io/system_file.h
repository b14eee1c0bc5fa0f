// The system's side of an open file, by its descriptor: the few operations
// the text files, their threads and the scratch files need, each done the
// platform's own way. Everything above works on these alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "io/errors.h"

namespace vk {

enum class FileAccess {
  kRead,    // shared: others may read too
  kWrite,   // made when missing, emptied when not; held for us alone
  kAppend,  // must exist; held for us alone
};

// An open file of the run and its size when opened.
struct OpenedFile {
  int fd;
  uint64_t size;
};

// A file of the run that other names share too (`links` of them) is
// never written through: read, it is opened as it is; written, it is made
// anew as a file of its own (the other names keep their bytes); appended
// to, it is refused with SharedFileRefused.
enum class SharedFile { kOpen, kMakeAnew, kRefuse };
SharedFile WhenShared(FileAccess access, uint64_t links);
FileFailure SharedFileRefused(const std::string& path);

// Opens `path` as text_file.h describes: only a regular file, never a link
// at the name unless `follow_links`, never blocking, locked against other
// programs (shared for reading, exclusive otherwise), and never written
// through a second name. Raises a FileFailure naming `path`.
OpenedFile OpenRunFile(const std::string& path, FileAccess access, bool follow_links);

// One read into [data, data + size), retried when interrupted: the bytes
// read, 0 at the end of the data, or -errno.
long ReadSome(int fd, char* data, size_t size);

// Reads `size` bytes at `offset` without moving the file's position: the
// bytes read, 0 or fewer at the end or on a failure.
long ReadAt(int fd, char* data, size_t size, uint64_t offset);

// Writes all of [data, data + length) to fd, the file named `name` (empty
// for a file without a name): 0, or the errno of the failure (ENOSPC for a
// write that makes no progress).
int WriteFully(int fd, const char* data, size_t length, const std::string& name);

// Moves the file's position back to its start: 0 or an errno.
int SeekToStart(int fd);

// Closes the descriptor: 0, or the errno of writes that failed late.
int CloseFile(int fd);

// Removes the name `path` (never a link's target): 0 or an errno.
int RemoveFileName(const std::string& path);

// The operations by which a run changes what stands on the disk, each on a
// file's name: every open, write, sync, rename and removal of a named file
// passes FaultBefore() first, the history's database and its side files
// included (history/guarded_vfs.h). A test puts its faults there, as
// leveldb's EnvWrapper and SQLite's test VFS put theirs: a full disk or a
// file-size limit at one operation, or a run that ends at one moment and
// reaches the disk no more (a kill, a power cut).
enum class FileOperation { kOpen, kWrite, kSync, kRename, kRemove };

class FileFaults {
 public:
  virtual ~FileFaults() = default;
  // Asked before `operation` on the file named `name` (for a rename, the
  // name it is given; for a new file made beside an output, the output's
  // name), from any thread: 0 lets it go on, an errno makes it fail with
  // that errno, touching nothing.
  virtual int Before(FileOperation operation, const std::string& name) = 0;
};

// Asks `faults` before every operation from now on; nullptr for none, as
// the program runs. For tests.
void SetFileFaults(FileFaults* faults);

// What the faults say of `operation` on `name`: 0 when there are none.
int FaultBefore(FileOperation operation, const std::string& name);

// A new file in the working directory that no other name reaches and that
// is gone when closed, even when the process is not: its descriptor, or
// -errno.
int OpenScratchDescriptor();

}  // namespace vk
