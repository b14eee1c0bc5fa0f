// What every platform shares of replacing a file: the writer's failure
// given back as text.
#include "io/replace_file.h"

#include "io/errors.h"

namespace vk {

std::optional<std::string> ReplaceFileWith(const std::string& path, std::span<const FileIdentity> keep,
                                           const std::function<void(const PieceSink&)>& write) {
  try {
    FileReplacement file(path);
    write([&](std::string_view piece) { file.Write(piece); });
    file.Commit(keep);
  } catch (const FileFailure& failure) {
    return failure.what();
  }
  return std::nullopt;
}

}  // namespace vk
