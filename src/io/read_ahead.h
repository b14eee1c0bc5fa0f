// Reads the next block of a large input file on a second thread, so the
// system's copy out of the page cache runs beside the step that works on
// the current block. One block is read ahead; memory stays two blocks.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "io/write_behind.h"

namespace vk {

class ReadAhead {
 public:
  // Starts reading the first block of fd at once.
  ReadAhead(int fd, size_t block_size);
  // Waits for a read in progress and stops the thread.
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // Swaps the next block into `block` (whose size must be block_size) and
  // has the one after it read. Returns its length, 0 at the end of the
  // data, or -errno of a failed read; nothing is read after either.
  long Next(Block& block);

 private:
  void Run();

  int fd_;
  std::mutex mutex_;
  std::condition_variable changed_;
  Block ready_;
  long ready_result_ = 0;
  bool has_ready_ = false;
  bool finished_ = false;  // the end of the data or a failure was read
  bool stopping_ = false;
  std::thread thread_;
};

// One read(2) into [data, data + size), retried when interrupted: the bytes
// read, 0 at the end of the data, or -errno.
long ReadSome(int fd, char* data, size_t size);

}  // namespace vk
