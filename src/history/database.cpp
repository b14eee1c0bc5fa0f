/*
 * Wraps a SQLite connection and its prepared statements, and reads, makes and upgrades the tables
 * they work on. A failed open, prepare, step or Execute ends in Database::Fail, which turns
 * SQLite's last error on the connection into an exception. A Statement keeps a reference to its
 * Database, so the Database must outlive it. SchemaOf comes first on a database already there: its
 * answer tells which SQL the other schema functions should give.
 */
#include "history/database.h"

#include <sqlite3.h>

#include <algorithm>

#include "history/guarded_vfs.h"
#include "io/interrupt.h"

namespace vk {

namespace {

// A wait for a lock is cut this fine, so that a signal ends it at once.
constexpr int kLockWaitStepMilliseconds = 20;

constexpr const char* kEchoIndex = "CREATE INDEX echo_days_by_echo ON echo_days(echo, date);";

}  // namespace

Database::Database(const std::string& path, int flags) {
  TakeGuardRefusal();  // a refusal of an earlier connection is not this one's
  const int result =
      sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX, GuardedVfsName());
  if (result != SQLITE_OK) {
    try {
      Fail();
    } catch (...) {
      sqlite3_close_v2(db_);  // the destructor of what was not made does not run
      db_ = nullptr;
      throw;
    }
  }
  sqlite3_busy_handler(db_, WaitForLock, this);
}

// SQLite calls this while another connection holds a lock it needs: 1 makes it try again, 0 makes
// it give up with SQLITE_BUSY. The total is not set back between waits, so once 3000 ms are spent
// the next held lock fails at once.
int Database::WaitForLock(void* connection, int) {
  Database& db = *static_cast<Database*>(connection);
  if (InterruptionSignal() != 0 || db.waited_milliseconds_ >= kLockWaitMilliseconds) return 0;
  // What was slept is counted, not what a clock says: a clock may stand
  // still or jump.
  const int step = std::min(kLockWaitStepMilliseconds, kLockWaitMilliseconds - db.waited_milliseconds_);
  sqlite3_sleep(step);
  db.waited_milliseconds_ += step;
  return 1;
}

Database::~Database() { sqlite3_close_v2(db_); }

void Database::Execute(const std::string& sql) {
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) Fail();
}

void Database::RollBack() {
  // Autocommit is off only inside a transaction, and SQLite ends some transactions itself after an
  // error, so this asks first. The result is dropped, which lets destructors and catch blocks call
  // it.
  if (db_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Database::Fail() {
  StopIfInterrupted();  // the wait for a lock was cut short by a signal
  std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
  const int extended = db_ ? sqlite3_extended_errcode(db_) : SQLITE_NOMEM;
  // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT, 517, gives 5,
  // which is SQLITE_BUSY.
  if ((extended & 0xff) == SQLITE_BUSY) {
    reason += " (held by another program for more than " + std::to_string(kLockWaitMilliseconds / 1000) + " seconds)";
  }
  if (const std::string refused = TakeGuardRefusal(); !refused.empty()) reason += " (" + refused + ")";
  throw DatabaseError{reason, extended & 0xff, extended};
}

Database::Statement::Statement(Database& db, const char* sql) : db_(db) {
  // A failed prepare leaves statement_ null, so nothing is lost when Fail throws and the
  // destructor does not run.
  if (sqlite3_prepare_v2(db.db_, sql, -1, &statement_, nullptr) != SQLITE_OK) db.Fail();
}

Database::Statement::~Statement() { sqlite3_finalize(statement_); }

Database::Statement& Database::Statement::Bind(int index, std::string_view text) {
  // Parameters count from 1. SQLITE_TRANSIENT has SQLite copy the bytes before the call returns,
  // so `text` may be a temporary.
  sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  return *this;
}

Database::Statement& Database::Statement::BindUncopied(int index, std::string_view text) {
  sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
  return *this;
}

Database::Statement& Database::Statement::Bind(int index, int64_t value) {
  sqlite3_bind_int64(statement_, index, value);
  return *this;
}

bool Database::Statement::Next() {
  const int result = sqlite3_step(statement_);
  if (result == SQLITE_ROW) return true;
  if (result != SQLITE_DONE) db_.Fail();
  return false;
}

void Database::Statement::Run() {
  Next();
  Reset();
}

void Database::Statement::Reset() {
  sqlite3_reset(statement_);
  // A reset alone keeps the old bindings; clearing them makes a parameter left unbound NULL
  // instead of the last row's value.
  sqlite3_clear_bindings(statement_);
}

std::string Database::Statement::Text(int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  // The text is fetched before its length, since fetching may convert the value and the bytes are
  // then counted in that form. NULL also reads as an empty string; IsNull tells the two apart.
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement_, column))) : std::string();
}

int64_t Database::Statement::Number(int column) { return sqlite3_column_int64(statement_, column); }

bool Database::Statement::IsNull(int column) { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

int SchemaOf(Database& db) {
  // The CASE has no ELSE, so other names give NULL, which count() skips.
  Database::Statement tables(db, "SELECT count(*), count(CASE WHEN name = 'meta' THEN 1 END) FROM sqlite_master");
  tables.Next();
  if (tables.Number(0) == 0) return 0;
  if (tables.Number(1) == 0) throw DatabaseError{"not a history of this program (it holds other tables)"};
  Database::Statement schema(db, "SELECT value FROM meta WHERE key = 'schema'");
  if (!schema.Next()) throw DatabaseError{"not a history of this program (no schema version)"};
  const std::string version = schema.Text(0);
  for (int known = 1; known <= kSchemaVersion; ++known) {
    // Compared as text, so a value such as "03" matches no version and is refused.
    if (version == std::to_string(known)) return known;
  }
  throw DatabaseError{"schema version " + version + "; this program reads and writes versions 1 to " +
                      std::to_string(kSchemaVersion)};
}

std::string CreateSchemaSql() {
  return std::string(
             "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT);"
             "CREATE TABLE days(date TEXT PRIMARY KEY, sessions INTEGER, incoming INTEGER, outgoing INTEGER,"
             " duplicates INTEGER, unknown_files INTEGER, recorded TEXT, partial INTEGER NOT NULL DEFAULT 0,"
             " echo_digest INTEGER);"
             "CREATE TABLE echo_days(date TEXT, echo TEXT, incoming INTEGER, outgoing INTEGER, duplicates INTEGER,"
             " PRIMARY KEY (date, echo));") +
         kEchoIndex + "INSERT INTO meta VALUES('schema', '" + std::to_string(kSchemaVersion) + "');";
}

// Holds no BEGIN or COMMIT: the caller's transaction must cover it all, or a stop halfway would
// leave new columns under the old version number and the next upgrade would fail on adding them
// again.
std::string UpgradeSchemaSql(int from) {
  std::string sql = from < 2 ? kEchoIndex : "";
  sql += "ALTER TABLE days ADD COLUMN partial INTEGER NOT NULL DEFAULT 0;";
  sql += "ALTER TABLE days ADD COLUMN echo_digest INTEGER;";
  // The expression must be the old version's: that of version 3 would only read back the column
  // just filled with 0.
  sql += std::string("UPDATE days SET partial = ") + PartialOfDay(from) + ";";
  return sql + "UPDATE meta SET value = '" + std::to_string(kSchemaVersion) + "' WHERE key = 'schema';";
}

// Dates in this form sort as text, so a day recorded at 23:50 on its own date gives 1, and one
// recorded the next morning gives 0.
const char* PartialOfDay(int schema) {
  // Recorded on its own date, or a day ahead of when it was recorded.
  return schema >= 3 ? "partial" : "(date >= substr(recorded, 1, 10))";
}

}  // namespace vk
