#include "history/recording.h"

#include <algorithm>
#include <sqlite3.h>

namespace vk {

void RequireIntact(Database& db, const std::string& path) {
  const std::string advice = "; it was left as it was: restore it from a backup, or rescue its rows with: sqlite3 " +
                             path + " .recover";
  try {
    Database::Statement check(db, "PRAGMA quick_check(1)");
    if (check.Next() && check.Text(0) != "ok") {
      // SQLite's finding, on one line: "*** in database main ***" and a
      // line break come before the fault itself.
      std::string finding = check.Text(0);
      if (const size_t header = finding.find("***\n"); finding.starts_with("*** ") && header != std::string::npos) {
        finding.erase(0, header + 4);
      }
      std::replace(finding.begin(), finding.end(), '\n', ' ');
      throw DatabaseError{"the database is damaged (" + finding + ")", SQLITE_CORRUPT};
    }
  } catch (DatabaseError& error) {
    if (error.code == SQLITE_CORRUPT) error.reason += advice;
    throw;
  }
}

namespace {

// SQLite's check reads every page of the file. A small history is checked
// on every run; a larger one on the first run of each week, so that a
// nightly job over years of days costs about what its recording costs.
constexpr int64_t kCheckedEveryRunBytes = int64_t{64} << 20;
constexpr int kDaysBetweenChecks = 7;

}  // namespace

bool CheckDue(Database& db, int64_t size, const CivilDate& today) {
  if (size <= kCheckedEveryRunBytes) return true;
  try {
    Database::Statement checked(db, "SELECT value FROM meta WHERE key = 'checked'");
    if (!checked.Next()) return true;
    const std::optional<CivilDate> last = ParseIsoDate(checked.Text(0));
    return !last || DaysFromCivil(today) - DaysFromCivil(*last) >= kDaysBetweenChecks || today < *last;
  } catch (const DatabaseError&) {
    return true;  // what cannot be read is checked
  }
}

namespace {

// The echoes in the order SQLite keeps their names: bytes compared, as
// std::string does.
std::vector<const EchoFigures*> ByName(const std::vector<EchoFigures>& echoes) {
  std::vector<const EchoFigures*> sorted;
  for (const EchoFigures& e : echoes) sorted.push_back(&e);
  std::sort(sorted.begin(), sorted.end(), [](const EchoFigures* a, const EchoFigures* b) { return a->name < b->name; });
  return sorted;
}

// A digest of a day's echo rows (FNV-1a over each name and its counts, in
// name order), kept in its days row: a nightly run sees most of its days
// again unchanged, and comparing one number costs far less than reading the
// rows back, let alone writing them again.
int64_t EchoDigest(const std::vector<const EchoFigures*>& echoes) {
  uint64_t hash = 0xCBF29CE484222325ull;
  auto add = [&](const void* data, size_t size) {
    for (size_t i = 0; i < size; ++i) {
      hash = (hash ^ static_cast<const unsigned char*>(data)[i]) * 0x100000001B3ull;
    }
  };
  for (const EchoFigures* e : echoes) {
    const uint64_t length = e->name.size();
    const int64_t counts[3] = {e->incoming, e->outgoing, e->duplicates};
    add(&length, sizeof length);
    add(e->name.data(), e->name.size());
    add(counts, sizeof counts);
  }
  return static_cast<int64_t>(hash);
}

// Whether the history holds exactly `echoes` (in name order) for `date`,
// read back row by row: for a day recorded before the digest was kept.
bool SameEchoes(Database::Statement& stored, const std::string& date, const std::vector<const EchoFigures*>& echoes) {
  stored.Bind(1, date);
  size_t k = 0;
  bool same = true;
  while (same && stored.Next()) {
    same = k < echoes.size() && stored.Text(0) == echoes[k]->name && stored.Number(1) == echoes[k]->incoming &&
           stored.Number(2) == echoes[k]->outgoing && stored.Number(3) == echoes[k]->duplicates;
    ++k;
  }
  stored.Reset();
  return same && k == echoes.size();
}

// What the history holds of a day: whether it is partial, how much of it
// was seen, and the digest of its echo rows (none before it was kept).
struct StoredDay {
  bool partial = false;
  int64_t sessions = 0;
  int64_t lines = 0;  // the four counts together
  std::optional<int64_t> digest;
};

std::optional<StoredDay> ReadStoredDay(Database::Statement& stored, const std::string& date) {
  std::optional<StoredDay> day;
  stored.Bind(1, date);
  if (stored.Next()) {
    day = StoredDay{stored.Number(0) != 0, stored.Number(1),
                    stored.Number(2) + stored.Number(3) + stored.Number(4) + stored.Number(5),
                    stored.IsNull(6) ? std::nullopt : std::optional<int64_t>(stored.Number(6))};
  }
  stored.Reset();
  return day;
}

// Whether `seen` is to replace the day the history holds. A whole day is
// replaced only by a whole one; a partial day by any that saw at least as
// much of it.
bool Replaces(const DayOfFigures& seen, const std::optional<StoredDay>& stored) {
  if (!stored || !seen.partial) return true;
  const Totals& t = seen.totals;
  return stored->partial && seen.sessions >= stored->sessions &&
         t.incoming + t.outgoing + t.duplicates + t.unknown_files >= stored->lines;
}

}  // namespace

void RecordDays(Database& db, int schema, const Figures& figures, bool checked) {
  if (schema == 0) {
    db.Execute(CreateSchemaSql());
  } else if (schema < kSchemaVersion) {  // upgraded with the days: both or neither
    db.Execute(UpgradeSchemaSql(schema));
  }
  Database::Statement forget(db, "DELETE FROM echo_days WHERE date = ?1");
  Database::Statement day(db, "INSERT OR REPLACE INTO days VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
  Database::Statement echo(db, "INSERT INTO echo_days VALUES(?1, ?2, ?3, ?4, ?5)");
  Database::Statement stored_day(db,
                                 "SELECT partial, sessions, incoming, outgoing, duplicates, unknown_files, echo_digest "
                                 "FROM days WHERE date = ?1");
  Database::Statement stored_echoes(
      db, "SELECT echo, incoming, outgoing, duplicates FROM echo_days WHERE date = ?1 ORDER BY echo");
  const std::string recorded = IsoDateTime(figures.generated);
  for (const auto* days : {&figures.earlier_days, &figures.days}) {
    for (const DayOfFigures& seen : *days) {
      const std::string date = IsoDate(seen.date);
      const std::optional<StoredDay> stored = ReadStoredDay(stored_day, date);
      if (!Replaces(seen, stored)) continue;
      const std::vector<const EchoFigures*> echoes = ByName(seen.echoes);
      const int64_t digest = EchoDigest(echoes);
      const bool unchanged =
          stored && (stored->digest ? *stored->digest == digest : SameEchoes(stored_echoes, date, echoes));
      if (!unchanged) forget.Bind(1, date).Run();
      day.Bind(1, date)
          .Bind(2, seen.sessions)
          .Bind(3, seen.totals.incoming)
          .Bind(4, seen.totals.outgoing)
          .Bind(5, seen.totals.duplicates)
          .Bind(6, seen.totals.unknown_files)
          .Bind(7, recorded)
          .Bind(8, int64_t{seen.partial})
          .Bind(9, digest)
          .Run();
      if (unchanged) continue;
      for (const EchoFigures* e : echoes) {
        echo.BindUncopied(1, date)
            .BindUncopied(2, e->name)
            .Bind(3, e->incoming)
            .Bind(4, e->outgoing)
            .Bind(5, e->duplicates)
            .Run();
      }
    }
  }
  if (!figures.days.empty()) {
    if (checked) {
      Database::Statement check(db, "INSERT OR REPLACE INTO meta VALUES('checked', ?1)");
      check.Bind(1, IsoDate(figures.generated.date)).Run();
    }
    Database::Statement bbs(db, "INSERT OR REPLACE INTO meta VALUES('bbs', ?1)");
    bbs.Bind(1, figures.bbs).Run();
  }
}

}  // namespace vk
