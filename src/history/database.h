// The history's database: a SQLite connection with its failures as values,
// and the schema this program writes and reads.
//
// Schema version 3 (a run that records into a database of version 1 or 2
// brings it to version 3 first, in the same transaction):
//   meta(key TEXT PRIMARY KEY, value TEXT)   "schema" = "3", "bbs" = the BBS
//                                            name of the last run that
//                                            recorded days
//   days(date TEXT PRIMARY KEY, sessions, incoming, outgoing, duplicates,
//        unknown_files INTEGER, recorded TEXT, partial INTEGER,
//        echo_digest INTEGER)
//                                            date YYYY-MM-DD, recorded the
//                                            run's clock YYYY-MM-DDTHH:MM:SS,
//                                            partial 1 when the run could
//                                            not see all of the day,
//                                            echo_digest a digest of the
//                                            day's echo rows as recorded
//   echo_days(date TEXT, echo TEXT, incoming, outgoing, duplicates INTEGER,
//             PRIMARY KEY (date, echo))      echo: the name's exact bytes
//   index echo_days_by_echo ON echo_days(echo, date): one echo over a range
//             of days
// Version 1 lacks the index and the two last columns of days, version 2
// those columns. A day of those versions recorded on its own date was seen
// in part: the upgrade marks it partial, and reading them takes it so; its
// digest stays empty until a run records the day again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace vk {

inline constexpr int kSchemaVersion = 3;

// A failure of the database, with SQLite's own words for it.
struct DatabaseError {
  std::string reason;
  int code = 1;      // SQLite's primary result code (SQLITE_ERROR by default)
  int extended = 1;  // and its extended one
};

// How long a connection waits, in all, for the locks other programs hold
// on the database: past that, what it could not do fails as "database is
// locked".
inline constexpr int kLockWaitMilliseconds = 3000;

// A connection, closed (and any transaction rolled back) when it goes.
// Every failure raises a DatabaseError; a failure while a SIGTERM, SIGINT
// or SIGHUP is noted raises the Interruption (io/interrupt.h) instead.
class Database {
 public:
  // `flags` as sqlite3_open_v2 takes them. The files are opened through
  // the run's guards (history/guarded_vfs.h); a symbolic link is never
  // opened. A connection is used by one thread only, so it takes no mutex.
  // It waits for other programs' locks kLockWaitMilliseconds in all over
  // its life, in short steps, and not at all once a signal is noted.
  Database(const std::string& path, int flags);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  void Execute(const std::string& sql);
  // Rolls back the transaction under way, if there is one; raises nothing.
  void RollBack();

  // A statement, stepped by Next() and finalized when it goes.
  class Statement {
   public:
    Statement(Database& db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, std::string_view text);
    // Binds `text` without a copy: it must outlive the next Run() or
    // Reset().
    Statement& BindUncopied(int index, std::string_view text);
    Statement& Bind(int index, int64_t value);
    // True while there is a row.
    bool Next();
    // Steps a statement that returns no rows, and readies it for the next.
    void Run();
    // Readies the statement to be stepped again with new bindings.
    void Reset();
    std::string Text(int column);
    int64_t Number(int column);
    bool IsNull(int column);

   private:
    Database& db_;
    sqlite3_stmt* statement_ = nullptr;
  };

  [[noreturn]] void Fail();

 private:
  static int WaitForLock(void* connection, int tries);

  sqlite3* db_ = nullptr;
  int waited_milliseconds_ = 0;
};

// The schema version the database holds: 0 for a database with no table at
// all (new), else 1 to kSchemaVersion. A database of another program's, or
// of a later version, is refused.
int SchemaOf(Database& db);

// The statements that make a new database of the current version.
std::string CreateSchemaSql();

// The statements that bring a database of version `from` (1 or 2) to the
// current version.
std::string UpgradeSchemaSql(int from);

// An expression over a row of days that is 1 when the day is partial, for
// a database of version `schema`.
const char* PartialOfDay(int schema);

}  // namespace vk
