// Where an output beside the report may be written: never over the log,
// the report or a working file, and only as a regular file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/status.h"
#include "io/replace_file.h"

namespace vk {

// Whether an output may go to `path`: it fails, saying why for the user,
// when the path leads (by name, symbolic links followed, or as the same
// file under another name) to a log, the report or a working file, or to
// something that is not a regular file.
Status CheckOutputPath(const std::string& path, const std::vector<std::string>& logs);

// The files an output must never replace, as they stand now: the logs, the
// report and every working file there is.
std::vector<FileIdentity> FilesOfTheRun(const std::vector<std::string>& logs);

}  // namespace vk
