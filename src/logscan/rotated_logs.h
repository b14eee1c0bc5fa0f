// The logs logrotate leaves beside a log, found without listing them
// (--rotated): for mutil.log, mutil.log.1, mutil.log.2.gz, ... and
// mutil.log-20261208, mutil.log-20261209.gz, plain or gzip. Their names
// say the order of their rotation: a numbered log is older the higher its
// number, a dated one the earlier its date, and the log itself is the
// newest. Between the two kinds (logrotate's naming switched) the names
// say nothing: the days the logs hold decide (log_order.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vk {

// Where a log stands in its rotation, by its name alone.
struct Rotation {
  enum class Kind { kLog, kNumbered, kDated };
  std::string log;  // the log it was rotated from, the folder as given; the log itself for kLog
  Kind kind = Kind::kLog;
  uint64_t rank = 0;  // kNumbered: the number; kDated: YYYYMMDD
};

// The rotation of the log at `path`: a name with no rotation's ending
// (".N", "-YYYYMMDD", either then ".gz") is a log of its own.
Rotation RotationOf(const std::string& path);

// Whether `a` is older than `b` by their names: both rotated from the same
// log, and `a` a rotation of the same kind before `b`, or `b` the log
// itself. False when the names cannot tell (the two kinds).
bool OlderByName(const Rotation& a, const Rotation& b);

// The rotated logs of `log`, by their names oldest first: dated ones by
// date, then numbered ones from the highest number down. Whatever stands at
// such a name is one: a name that is no readable file is told when the run
// looks at it, never passed over. The reading order is the days'
// (log_order.h); this one only breaks ties.
std::vector<std::string> RotatedLogsOf(const std::string& log);

// `logs` with each one's rotated logs put before it, no file twice: all of
// them for a log, those older by name for a rotated log.
std::vector<std::string> WithRotatedLogs(const std::vector<std::string>& logs);

}  // namespace vk
