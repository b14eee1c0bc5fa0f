// The order the logs are read in. A log is rotated: its older part moves to
// files such as mutil.log.1 or mutil.log.2.gz, which a user may list in any
// order. Each file is placed by the day of its first session start, oldest
// first, and a file that cannot hold the chosen day's first session is
// left unread, so a long list of rotated logs costs a look at the head of
// each.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/regional.h"
#include "run/run_state.h"

namespace vk {

// The day of the first session start in `text` (whole lines, each ended by
// CR or LF, the last perhaps not), or none. Any session day counts, not
// just the chosen one.
std::optional<CivilDate> FirstSessionDayIn(std::string_view text);

// The day of the first session start in the file at `path` (read
// decompressed when it is gzip). None when it holds none. Throws the
// FileFailure of a file that cannot be opened or read.
std::optional<CivilDate> FirstSessionDay(const std::string& path);

// The first and the last session day, in the order read, of the files at
// `paths` (read decompressed when gzip). A file that cannot be read is read
// as far as it goes: its failure has been told already.
SessionDaysSeen SessionDaysIn(const std::vector<std::string>& paths);

// The files to read, as indexes into `first_days` (each file's first
// session day, in the order given), oldest first: ordered by that day, a
// file without one kept right after the file given before it; ties keep
// the order given. A file is left out when the file read after it begins
// with a session of a day before `target` (the first day counted): every
// line of it comes before that session. The last file is always read.
std::vector<size_t> ReadingOrder(const std::vector<std::optional<CivilDate>>& first_days, CivilDate target);

}  // namespace vk
