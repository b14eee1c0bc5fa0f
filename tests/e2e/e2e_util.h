// Building blocks of the end-to-end runs: a log of the 1 March 2017 session
// and the report around a body, as the tool writes them for "My BBS".
#pragma once

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "test_util.h"

namespace vk::test {

inline const std::string kSessionStart = "------------------ MUTIL v1.12 A48 Wed, Mar 01 2017";
inline const std::string kOtherDayStart = "------------------ MUTIL v1.12 A48 Tue, Feb 28 2017";
inline const std::vector<std::string> kMyBbs = {"0", "My", "BBS"};

// The tables the first version of the history made, word for word, and its
// schema version: a history as the released program left it.
inline const std::string kVersionOneSchema =
    "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT);"
    "CREATE TABLE days(date TEXT PRIMARY KEY, sessions INTEGER, incoming INTEGER, outgoing INTEGER,"
    " duplicates INTEGER, unknown_files INTEGER, recorded TEXT);"
    "CREATE TABLE echo_days(date TEXT, echo TEXT, incoming INTEGER, outgoing INTEGER, duplicates INTEGER,"
    " PRIMARY KEY (date, echo));"
    "INSERT INTO meta VALUES('schema', '1');";

// The tables of the third version, as this program makes them.
inline const std::string kVersionThreeSchema =
    "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT);"
    "CREATE TABLE days(date TEXT PRIMARY KEY, sessions INTEGER, incoming INTEGER, outgoing INTEGER,"
    " duplicates INTEGER, unknown_files INTEGER, recorded TEXT, partial INTEGER NOT NULL DEFAULT 0,"
    " echo_digest INTEGER);"
    "CREATE TABLE echo_days(date TEXT, echo TEXT, incoming INTEGER, outgoing INTEGER, duplicates INTEGER,"
    " PRIMARY KEY (date, echo));"
    "CREATE INDEX echo_days_by_echo ON echo_days(echo, date);"
    "INSERT INTO meta VALUES('schema', '3');";

inline std::string Report(const std::vector<std::string>& body, const std::string& totals) {
  std::vector<std::string> lines = {
      "",
      std::string(35, ' ') + " My BBS" + std::string(35, ' '),
      std::string(34, ' ') + "Veskarune" + std::string(34, ' '),
      std::string(25, ' ') + "Mar 01 2017 to Mar 01 2017" + std::string(26, ' '),
      "",
      "   Echo                                   Incoming    %  Outgoing   %   Dupes",
      "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-",
  };
  lines.insert(lines.end(), body.begin(), body.end());
  std::vector<std::string> footer = {
      "",
      "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-",
      "",
      totals,
      "",
      "Report generated: 03/01/17 10:00:00",
      "Veskarune 1.00c",
      "Quelvane",
      "",
  };
  lines.insert(lines.end(), footer.begin(), footer.end());
  return CrLf(lines);
}

// A day's session with an import, an export and a duplicate.
inline const std::string kLog = CrLf({kSessionStart, ImportLine("A"), ExportLine("A"), DupeLine("B")});

inline std::string Summary(long in, long out, long unknown, long dupes) {
  return CrLf({"", std::to_string(in) + " incoming messages processed in this log",
               std::to_string(out) + " outgoing messages processed in this log",
               std::to_string(unknown) + " unknown incoming files in this log",
               std::to_string(dupes) + " duplicate messages processed in this log", "", "",
               "Press <Enter> to Quit"});
}

// `word` as one word of a shell command line, whatever it holds.
inline std::string ShellWord(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// What the sqlite3 program prints for `sql` on `database`: the rows, one a
// line, their columns parted by `separator`, and any error it says.
inline std::string Sqlite(const std::string& database, const std::string& sql, const std::string& separator = "|") {
  const CommandResult run = CommandOutput("sqlite3 -separator " + ShellWord(separator) + " " + ShellWord(database) +
                                          " " + ShellWord(sql) + " 2>&1");
  // A command the shell could not start (a statement past the system's
  // bound on one argument) prints nothing of its own: say so.
  return run.status == 0 || !run.out.empty() ? run.out
                                             : "(sqlite3 did not run: status " + std::to_string(run.status) + ")";
}

// A Unix socket at `path`, left behind as a file of its own kind.
inline void MakeSocket(const char* path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
}

inline const std::vector<std::string> kReportAndLog = {"countech.rpt", "logs/", "logs/mutil.log"};

}  // namespace vk::test
