/*
 * Rules out a missing, special or empty file from its facts alone, so SQLite is asked only about a
 * regular file with bytes in it.
 */
#include "history/reader.h"

#include <sqlite3.h>

#include "io/file_facts.h"
#include "io/replace_file.h"

namespace vk {

HistoryToRead OpenHistoryToRead(const std::string& path) {
  HistoryToRead history;
  const std::string database = ResolvedPath(path);
  const std::optional<FileFacts> facts = FactsOf(database, &history.problem);
  if (!facts) {
    history.missing = true;
    return history;
  }
  if (facts->kind != FileKind::kRegular) {
    history.problem = "it is not a regular file";
    return history;
  }
  if (facts->size == 0) return history;  // made, never written: no history yet
  try {
    history.db = std::make_unique<Database>(database, SQLITE_OPEN_READONLY);
    history.schema = SchemaOf(*history.db);
  } catch (const DatabaseError& error) {
    // SchemaOf may throw once the database is open; dropping the handle keeps `db` empty whenever
    // a problem is reported.
    history.db.reset();
    history.problem = error.reason;
  }
  return history;
}

}  // namespace vk
