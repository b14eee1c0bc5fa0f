// Reads the next block of a large input file on a second thread, so the
// system's copy out of the page cache runs beside the step that works on
// the current block. One block is read ahead; memory stays two blocks.
//
// Two threads: the owner (the thread that made the object and calls Next)
// and the reader (Run). The one slot between them is handed over under
// mutex_: while has_ready_ is false the reader alone fills ready_ outside
// the lock, and once it is true only the owner takes it.
#pragma once

#include <thread>

#include "io/block.h"
#include "io/byte_source.h"
#include "io/mutex.h"

namespace vk {

class ReadAhead {
 public:
  // Starts reading the first block of `source` at once. Each block read is
  // also searched for `watched_byte` on the reading thread. The source is
  // the reader's alone until the object goes.
  ReadAhead(ByteSource& source, size_t block_size, char watched_byte);
  // Waits for a read in progress and stops the thread.
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // Swaps the next block into `block` (whose size must be block_size) and
  // has the one after it read. Returns its length, 0 at the end of the
  // data, or -errno of a failed read; nothing is read after either.
  // `watched_at` is the offset of the block's first watched byte, or its
  // length when it has none.
  long Next(Block& block, size_t& watched_at) VK_EXCLUDES(mutex_);

 private:
  void Run() VK_EXCLUDES(mutex_);

  ByteSource& source_;  // read by the reader only; owned by the caller
  const char watched_byte_;
  Mutex mutex_;
  CondVar changed_;  // any of the flags below changed
  // The slot: the reader's to fill while !has_ready_ (it reads into it
  // without the lock), the owner's to take while has_ready_. Its hand-over
  // is the flag's, which the analysis cannot follow: it is not marked.
  Block ready_;
  long ready_result_ VK_GUARDED_BY(mutex_) = 0;
  size_t ready_watched_at_ VK_GUARDED_BY(mutex_) = 0;
  bool has_ready_ VK_GUARDED_BY(mutex_) = false;
  bool finished_ VK_GUARDED_BY(mutex_) = false;  // the end of the data or a failure was read
  bool stopping_ VK_GUARDED_BY(mutex_) = false;  // set by the owner's destructor
  std::thread thread_;  // last: starts once the members above are made
};

// Offset of the first `byte` in the `length` bytes at data (what a read
// gave), or `length` when none is there; 0 for a length of 0 or less.
size_t WatchedAt(const char* data, long length, char byte);

}  // namespace vk
