// The history: a SQLite database that a daily job grows, so the figures of
// the days outlive the log. Schema version 1, for users to query with
// sqlite3:
//   meta(key TEXT PRIMARY KEY, value TEXT)   "schema" = "1", "bbs" = the BBS
//                                            name of the last run that
//                                            recorded days
//   days(date TEXT PRIMARY KEY, sessions, incoming, outgoing, duplicates,
//        unknown_files INTEGER, recorded TEXT)
//                                            date YYYY-MM-DD, recorded the
//                                            run's clock YYYY-MM-DDTHH:MM:SS
//   echo_days(date TEXT, echo TEXT, incoming, outgoing, duplicates INTEGER,
//             PRIMARY KEY (date, echo))      echo: the name's exact bytes
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "export/figures.h"

namespace vk {

// The writer of --history: a complete run replaces, in one transaction,
// every day it saw (the day's row and all its echoes' rows) and touches no
// other day. A run that was not complete records nothing. Returns the reason
// when nothing was recorded; the database is then as it was. A new database
// is made with the umask, like the report.
std::optional<std::string> RecordHistory(const Figures& figures, const std::string& path);

// One day of the history.
struct HistoryDay {
  CivilDate date{};
  int64_t incoming = 0, outgoing = 0, duplicates = 0, unknown_files = 0;
  std::vector<EchoFigures> echoes;  // with traffic that day, in the line sort's order
};

// The last `count` days the history holds, oldest first; none when there is
// no history yet at `path`. Reads only. Raises nothing: the reason is set
// when the history could not be read.
std::vector<HistoryDay> ReadHistory(const std::string& path, size_t count, std::string& reason);

}  // namespace vk
