// Writes a history database of the current schema as years of nightly runs
// would have grown it: DAYS days ending on END, ECHOES echoes with traffic
// on every day (seeded, so the same figures every time).
//
//   make_history FILE [--days N] [--echoes N] [--end YYYY-MM-DD]
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "calendar/calendar.h"
#include "history/database.h"

namespace {

// Passes the three results that are not errors: SQLITE_OK from open, exec, prepare, SQLITE_DONE
// from a finished insert, SQLITE_ROW from a step with a row. Anything else prints the connection's
// last message and ends the program with status 1.
void Check(int result, sqlite3* db) {
  if (result != SQLITE_OK && result != SQLITE_DONE && result != SQLITE_ROW) {
    std::fprintf(stderr, "make_history: %s\n", sqlite3_errmsg(db));
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_history FILE [--days N] [--echoes N] [--end YYYY-MM-DD]\n");
    return 2;
  }
  long days = 3650, echoes = 2000;
  vk::CivilDate end{2026, 12, 12};
  // Options come in pairs of name and value. A last option without a value is ignored, an unknown
  // one is skipped with its value, and a date that does not parse keeps the default.
  for (int i = 2; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--days") == 0) days = std::atol(argv[i + 1]);
    if (std::strcmp(argv[i], "--echoes") == 0) echoes = std::atol(argv[i + 1]);
    if (std::strcmp(argv[i], "--end") == 0) end = vk::ParseIsoDate(argv[i + 1]).value_or(end);
  }
  // Rows of an earlier run must not mix with the new ones. The result is ignored because the file
  // may not exist yet.
  std::remove(argv[1]);
  sqlite3* db = nullptr;
  Check(sqlite3_open(argv[1], &db), db);
  // Set before BEGIN, as SQLite does not change these inside a transaction. Without a journal
  // there is no rollback, so a failed run leaves a file to be made again.
  Check(sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr), db);
  Check(sqlite3_exec(db, vk::CreateSchemaSql().c_str(), nullptr, nullptr, nullptr), db);
  // The transaction opened here holds every row up to the COMMIT at the end; otherwise each insert
  // would be a transaction of its own.
  Check(sqlite3_exec(db, "INSERT INTO meta VALUES('bbs', 'Bench BBS'); BEGIN", nullptr, nullptr, nullptr), db);
  sqlite3_stmt *day_row = nullptr, *echo_row = nullptr;
  Check(sqlite3_prepare_v2(db, "INSERT INTO days(date, sessions, incoming, outgoing, duplicates, unknown_files, recorded) "
                           "VALUES(?1, 3, ?2, ?3, ?4, 1, '2026-12-13T00:10:00')", -1, &day_row,
                           nullptr),
        db);
  Check(sqlite3_prepare_v2(db, "INSERT INTO echo_days VALUES(?1, ?2, ?3, ?4, ?5)", -1, &echo_row, nullptr), db);
  std::mt19937_64 random(1);
  std::vector<std::string> names;
  for (long e = 0; e < echoes; ++e) names.push_back("ECHO." + std::to_string(e));
  for (long d = 0; d < days; ++d) {
    // The offset runs from 1 - days to 0, so with 3650 days the first date is 3649 days before the
    // end and the last is the end itself.
    const std::string date = vk::IsoDate(vk::AddDays(end, d - days + 1));
    long long in_sum = 0, out_sum = 0, dupe_sum = 0;
    // The bound shrinks with the index: echo 0 gets 0 to 2000 messages, echo 999 gets 0 to 2, and
    // from echo 2000 on the count is 0, though the row is still written.
    for (long e = 0; e < echoes; ++e) {
      // Zipf-like: a few echoes busy, most quiet.
      const long long in = static_cast<long long>(random() % (1 + 2000 / (e + 1))), out = in / 3,
                      dupes = random() % 50 == 0;
      in_sum += in, out_sum += out, dupe_sum += dupes;
      // SQLITE_STATIC makes SQLite keep the pointer without copying, so the date and the names
      // must stay unchanged until the step is done.
      sqlite3_bind_text(echo_row, 1, date.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(echo_row, 2, names[e].c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_int64(echo_row, 3, in);
      sqlite3_bind_int64(echo_row, 4, out);
      sqlite3_bind_int64(echo_row, 5, dupes);
      Check(sqlite3_step(echo_row), db);
      // A stepped statement must be reset before its parameters can be bound again.
      sqlite3_reset(echo_row);
    }
    sqlite3_bind_text(day_row, 1, date.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_int64(day_row, 2, in_sum);
    sqlite3_bind_int64(day_row, 3, out_sum);
    sqlite3_bind_int64(day_row, 4, dupe_sum);
    Check(sqlite3_step(day_row), db);
    sqlite3_reset(day_row);
  }
  // Statements go before the connection, since sqlite3_close refuses to close while some are still
  // open.
  sqlite3_finalize(day_row);
  sqlite3_finalize(echo_row);
  Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
  sqlite3_close(db);
  return 0;
}
