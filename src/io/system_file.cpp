// What every platform shares of opening the run's files: the rule for a
// file that another name shares.
#include "io/system_file.h"

#include "io/errors.h"

namespace vk {

SharedFile WhenShared(FileAccess access, uint64_t links) {
  if (access == FileAccess::kRead || links <= 1) return SharedFile::kOpen;
  return access == FileAccess::kWrite ? SharedFile::kMakeAnew : SharedFile::kRefuse;
}

FileFailure SharedFileRefused(const std::string& path) {
  return FileError(kAccessDenied).On(path, "another name shares the file; it is not added to");
}

}  // namespace vk
