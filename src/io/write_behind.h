// Writes full output blocks on a second thread, so the system's copy of a
// large working file into the page cache runs beside the step that fills
// the next block. One block is in flight at a time; memory stays two blocks.
//
// Two threads: the owner (the thread that made the object and calls Submit
// and Drain) and the writer (Run). The one slot between them is handed over
// under mutex_: while has_pending_ is true the writer alone reads pending_
// outside the lock, and once it is false only the owner may swap it.
#pragma once

#include <string>
#include <thread>

#include "io/block.h"
#include "io/mutex.h"

namespace vk {

class WriteBehind {
 public:
  // Writes to `fd`, the file named `name` (io/system_file.h: WriteFully).
  WriteBehind(int fd, std::string name);
  // Stops the thread; a block still waiting is not written.
  ~WriteBehind();
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  // Hands over block[0, length) and gives back an empty buffer of the same
  // size in `block`. Returns the errno of an earlier failed write, or 0.
  int Submit(Block& block, size_t length) VK_EXCLUDES(mutex_);
  // Waits until every block handed over is written; the errno of the first
  // failed write, or 0.
  int Drain() VK_EXCLUDES(mutex_);

 private:
  void Run() VK_EXCLUDES(mutex_);

  const int fd_;  // written by the writer only; owned by the caller
  const std::string name_;
  Mutex mutex_;
  CondVar changed_;  // any of the fields below changed
  // The slot: the owner's to fill while !has_pending_, the writer's to
  // write (without the lock) while has_pending_. Its hand-over is the
  // flag's, which the analysis cannot follow: it is not marked.
  Block pending_;
  size_t pending_length_ VK_GUARDED_BY(mutex_) = 0;
  bool has_pending_ VK_GUARDED_BY(mutex_) = false;
  bool stopping_ VK_GUARDED_BY(mutex_) = false;  // set by the owner's destructor
  int error_ VK_GUARDED_BY(mutex_) = 0;          // the first failed write's errno
  std::thread thread_;  // last: starts once the members above are made
};

}  // namespace vk
