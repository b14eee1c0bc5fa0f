// Where an output beside the report may be written: never over the log,
// the report or a working file, and only as a regular file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "io/replace_file.h"

namespace vk {

// Why an output may not go to `path`, for the user: it leads (by name,
// symbolic links followed, or as the same file under another name) to a
// log, the report or a working file, or to something that is not a
// regular file. None when it may.
std::optional<std::string> OutputPathProblem(const std::string& path, const std::vector<std::string>& logs);

// The files an output must never replace, as they stand now: the logs, the
// report and every working file there is.
std::vector<FileIdentity> FilesOfTheRun(const std::vector<std::string>& logs);

}  // namespace vk
