// The order the logs are read in. A log is rotated: its older part moves to
// files such as mutil.log.1 or mutil.log.2.gz (numbered) or
// mutil.log-20261208.gz (dated), which a user may list in any order. The
// names of a rotation say its order (rotated_logs.h), and the log itself
// comes after its rotated logs; the two kinds of names side by side, and
// logs of different rotations, are placed by the day each begins on.
// A file that cannot hold the chosen day's first session is left unread,
// so a long list of rotated logs costs a look at the head of each.
//
// The day a log begins on is told by the first few session starts of its
// head, not by the first alone: a session start's date is its clock's,
// which can be wrong for a session (a machine's clock at boot before it is
// set, a clock set ahead for a while).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/regional.h"
#include "logscan/days.h"
#include "run/run_state.h"

namespace vk {

// How many session starts at the head of a log tell the day it begins on,
// and how far into the log they are looked for.
inline constexpr size_t kHeadSessions = 3;
inline constexpr uint64_t kHeadBytes = 1 << 20;

// The day a log begins on, from the days of the first session starts of
// its head (in their order, none dated after the run's own date): the
// first of them that a session of the same day or the next follows, as
// sessions follow one another; when none is so followed, the middle one
// (the earlier of two, the one of one). So no one session's clock leads
// it astray: one set back at boot is followed by a day far ahead, one set
// ahead by a day before it. None when there is none.
std::optional<CivilDate> BeginningOf(std::vector<CivilDate> head_days);

// The day the file at `path` begins on (read decompressed when gzip): the
// beginning of the days of its first kHeadSessions session starts dated on
// or before `today` (of those dated after it when there are no others),
// within its first kHeadBytes, their dates in `months`. None when it holds
// none there. Throws the FileFailure of a file that cannot be opened or
// read.
std::optional<CivilDate> BeginningDay(const std::string& path, CivilDate today, const SessionMonths& months);

// The first and the last session day, in the order read, of the files at
// `paths` (read decompressed when gzip), their dates in `months`. A file
// that cannot be read is read as far as it goes: its failure has been told
// already.
SessionDaysSeen SessionDaysIn(const std::vector<std::string>& paths, const SessionMonths& months);

// The files to read, as indexes into `paths` (given with the day each
// begins on, `begins`), oldest first. The logs of one rotation in the order
// of their names, the log itself last, the numbered and the dated ones
// merged by the days they begin on; the rotations, and the files of none,
// merged likewise. A file without a day keeps its place after the one
// before it in its rotation (one of its own goes first); ties keep the
// order given. A file is left out when the file read after it begins
// before `first` (the first day counted), and not before the file itself:
// every line of it comes before that day. The last file is always read.
std::vector<size_t> ReadingOrder(const std::vector<std::string>& paths,
                                 const std::vector<std::optional<CivilDate>>& begins, CivilDate first);

}  // namespace vk
