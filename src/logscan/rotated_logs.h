// The logs logrotate leaves beside a log, found without listing them
// (--rotated): for mutil.log, mutil.log.1, mutil.log.2.gz, ... and
// mutil.log-20261208, mutil.log-20261209.gz, plain or gzip.
#pragma once

#include <string>
#include <vector>

namespace vk {

// The rotated logs of `log`, by their names oldest first: dated ones by
// date, then numbered ones from the highest number down. Whatever stands at
// such a name is one: a name that is no readable file is told when the run
// looks at it, never passed over. The reading order is the days'
// (log_order.h); this one only breaks ties.
std::vector<std::string> RotatedLogsOf(const std::string& log);

// `logs` with each one's rotated logs put before it, no file twice.
std::vector<std::string> WithRotatedLogs(const std::vector<std::string>& logs);

}  // namespace vk
