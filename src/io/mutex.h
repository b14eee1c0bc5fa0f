// A mutex and condition variable that clang's thread-safety analysis
// (-Wthread-safety) understands: members marked VK_GUARDED_BY(mutex_) may
// only be touched with the mutex held, and the compiler checks it.
#pragma once

#include <condition_variable>
#include <mutex>

#if defined(__clang__)
#define VK_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define VK_THREAD_ANNOTATION(x)
#endif

#define VK_CAPABILITY(x) VK_THREAD_ANNOTATION(capability(x))
#define VK_SCOPED_CAPABILITY VK_THREAD_ANNOTATION(scoped_lockable)
#define VK_GUARDED_BY(x) VK_THREAD_ANNOTATION(guarded_by(x))
#define VK_REQUIRES(...) VK_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define VK_ACQUIRE(...) VK_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define VK_RELEASE(...) VK_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define VK_EXCLUDES(...) VK_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))

namespace vk {

class VK_CAPABILITY("mutex") Mutex {
 public:
  void Lock() VK_ACQUIRE() { mutex_.lock(); }
  void Unlock() VK_RELEASE() { mutex_.unlock(); }

 private:
  friend class CondVar;
  std::mutex mutex_;
};

// Holds a Mutex for its scope.
class VK_SCOPED_CAPABILITY MutexLock {
 public:
  explicit MutexLock(Mutex& mutex) VK_ACQUIRE(mutex) : mutex_(mutex) { mutex_.Lock(); }
  ~MutexLock() VK_RELEASE() { mutex_.Unlock(); }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

 private:
  Mutex& mutex_;
};

// Waits for a change to state that one Mutex guards.
class CondVar {
 public:
  // Releases `mutex`, which the caller holds, while it waits, and holds it
  // again when it returns. It may return without a signal: callers wait in
  // a loop over their condition.
  void Wait(Mutex& mutex) VK_REQUIRES(mutex) {
    std::unique_lock<std::mutex> lock(mutex.mutex_, std::adopt_lock);
    changed_.wait(lock);
    lock.release();
  }
  void SignalAll() { changed_.notify_all(); }

 private:
  std::condition_variable changed_;
};

}  // namespace vk
