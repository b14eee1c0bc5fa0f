// Where an output is written, as the table of outputs hands it to a
// writer: the path the user gave, the files it must never replace (the
// logs, the report, the working files and the other outputs), and the
// history asked for, which the page reads.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "io/replace_file.h"

namespace vk {

struct OutputTarget {
  std::string path;
  std::vector<FileIdentity> keep = {};
  std::string history_path = {};  // empty without --history

  // Replaces the file at `path` with what `write` gives, never over one of
  // `keep`: the reason when it could not, what stood there then as it was.
  std::optional<std::string> Replace(const std::function<void(const PieceSink&)>& write) const {
    return ReplaceFileWith(path, keep, write);
  }
};

}  // namespace vk
