// Large blocks straight from the system, on transparent huge pages where
// the system has them. A line of hundreds of megabytes travels through
// every step, and each step copies it into fresh memory: faulted in 4 KiB
// at a time that memory is most of such a run's time, and 2 MiB pages
// take 512 times fewer faults.
//
// This replaces the global operator new and delete. Blocks below the
// threshold, nearly all of them, go to malloc as before. The sanitizers
// bring their own operator new, which this must not hide from them.
#include "io/huge_page_operator_new.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>
#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VESKARUNE_OWN_OPERATOR_NEW 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VESKARUNE_OWN_OPERATOR_NEW 0
#endif
#endif
#ifndef VESKARUNE_OWN_OPERATOR_NEW
#define VESKARUNE_OWN_OPERATOR_NEW 1
#endif

#if VESKARUNE_OWN_OPERATOR_NEW

namespace {

constexpr size_t kLargeBlock = vk::kLargeBlockBytes;
constexpr size_t kHugePage = size_t{2} << 20;

// The large blocks handed out, few at any time: delete looks a pointer up
// here only while there are any.
struct LargeBlocks {
  static constexpr int kSlots = 64;
  std::mutex mutex;
  std::atomic<int> count{0};
  void* start[kSlots] = {};
  size_t length[kSlots] = {};
};

LargeBlocks& Blocks() {
  static LargeBlocks* blocks = new (std::malloc(sizeof(LargeBlocks))) LargeBlocks;
  return *blocks;
}

void* AllocateLarge(size_t n) {
  const size_t length = (n + kHugePage - 1) / kHugePage * kHugePage;
  LargeBlocks& blocks = Blocks();
  std::lock_guard<std::mutex> lock(blocks.mutex);
  int slot = 0;
  while (slot < LargeBlocks::kSlots && blocks.start[slot] != nullptr) ++slot;
  if (slot == LargeBlocks::kSlots) return nullptr;  // malloc takes it
  void* p = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  ::madvise(p, length, MADV_HUGEPAGE);  // a hint: no harm where there are none
  blocks.start[slot] = p;
  blocks.length[slot] = length;
  blocks.count.fetch_add(1, std::memory_order_relaxed);
  return p;
}

// Gives a large block back; false when `p` is not one.
bool FreeLarge(void* p) {
  LargeBlocks& blocks = Blocks();
  if (blocks.count.load(std::memory_order_relaxed) == 0) return false;
  std::lock_guard<std::mutex> lock(blocks.mutex);
  for (int slot = 0; slot < LargeBlocks::kSlots; ++slot) {
    if (blocks.start[slot] == p) {
      ::munmap(p, blocks.length[slot]);
      blocks.start[slot] = nullptr;
      blocks.count.fetch_sub(1, std::memory_order_relaxed);
      return true;
    }
  }
  return false;
}

void* Allocate(size_t n) {
  if (n >= kLargeBlock) {
    if (void* p = AllocateLarge(n)) return p;
  }
  for (;;) {
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

void Free(void* p) noexcept {
  if (p != nullptr && !FreeLarge(p)) std::free(p);
}

}  // namespace

namespace vk {

size_t LargeBlocksInUse() { return static_cast<size_t>(Blocks().count.load(std::memory_order_relaxed)); }

}  // namespace vk

void* operator new(size_t n) { return Allocate(n); }
void* operator new[](size_t n) { return Allocate(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  try {
    return Allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t n, const std::nothrow_t& tag) noexcept { return operator new(n, tag); }
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, size_t) noexcept { Free(p); }
void operator delete[](void* p, size_t) noexcept { Free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Free(p); }

#else

namespace vk {

size_t LargeBlocksInUse() { return 0; }

}  // namespace vk

#endif
