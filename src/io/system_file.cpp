// What every platform shares of the run's files: the rule for a file that
// another name shares, and the faults a test puts before each operation.
#include "io/system_file.h"

#include <atomic>

#include "io/errors.h"

namespace vk {

namespace {

std::atomic<FileFaults*> file_faults{nullptr};

}  // namespace

void SetFileFaults(FileFaults* faults) { file_faults.store(faults); }

int FaultBefore(FileOperation operation, const std::string& name) {
  FileFaults* faults = file_faults.load(std::memory_order_relaxed);
  return faults ? faults->Before(operation, name) : 0;
}

SharedFile WhenShared(FileAccess access, uint64_t links) {
  if (access == FileAccess::kRead || links <= 1) return SharedFile::kOpen;
  return access == FileAccess::kWrite ? SharedFile::kMakeAnew : SharedFile::kRefuse;
}

FileFailure SharedFileRefused(const std::string& path) {
  return FileError(kAccessDenied).On(path, "another name shares the file; it is not added to");
}

}  // namespace vk
