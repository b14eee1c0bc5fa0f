// Where an output is written, as the table of outputs hands it to a
// writer: the path the user gave, and the files it must never replace (the
// logs, the report, the working files and the other outputs).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/status.h"
#include "io/replace_file.h"

namespace vk {

struct OutputTarget {
  std::string path;
  std::vector<FileIdentity> keep = {};

  // Replaces the file at `path` with what `write` gives, never over one of
  // `keep`; when it could not, what stood there is as it was.
  Status Replace(const std::function<void(const PieceSink&)>& write) const {
    return ReplaceFileWith(path, keep, write);
  }
};

}  // namespace vk
