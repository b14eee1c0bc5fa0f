// One run per directory: an exclusive lock on the directory itself, held
// for the life of the object. Nothing is written, so nothing is left behind.
#pragma once

#include <cstdint>

namespace vk {

class DirectoryLock {
 public:
  enum class Result {
    kTaken,          // ours until the object goes
    kHeldElsewhere,  // another process holds it
    kUnavailable,    // no lock could be had (unreadable folder, no locks)
  };

  DirectoryLock() = default;
  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  // Tries once, without waiting. Taking a lock this object already holds
  // succeeds at once.
  Result Take(const char* directory);

 private:
  intptr_t handle_ = -1;  // what the system gave; -1 while none is held
};

}  // namespace vk
