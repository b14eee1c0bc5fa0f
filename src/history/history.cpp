#include "history/history.h"

#include <algorithm>
#include <sqlite3.h>

#include "history/database.h"
#include "history/period.h"
#include "history/recording.h"
#include "history/window.h"
#include "io/file_facts.h"
#include "io/interrupt.h"
#include "io/replace_file.h"

namespace vk {

namespace {

constexpr const char* kSideSuffixes[] = {"-journal", "-wal", "-shm"};

}  // namespace

History::History(std::string path, Use use) : path_(std::move(path)), use_(use) {}

History::~History() {
  if (db_) db_->RollBack();  // what a run did not record is not left half done
}

Status History::CheckSideNames() const {
  for (const char* suffix : kSideSuffixes) {
    const std::optional<FileFacts> facts = FactsAtName(database_ + suffix);
    if (!facts) continue;
    if (facts->kind != FileKind::kRegular) return Status::Failure(path_ + suffix + " is not a regular file");
    if (facts->links > 1) return Status::Failure(path_ + suffix + " shares its file with another name");
  }
  return Status();
}

void History::Connect() {
  const bool writes = use_ == Use::kRecord && not_written_.empty();
  db_ = std::make_unique<Database>(database_, writes ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY);
  // Its first read rolls back a journal left by a recording that did not
  // finish; the write lock is then held until the recording commits.
  db_->Execute(writes ? "BEGIN IMMEDIATE" : "BEGIN");
  try {
    schema_ = SchemaOf(*db_);
  } catch (const DatabaseError&) {
    RequireIntact(*db_, path_);  // a damaged file says so, with what to do
    throw;
  }
}

std::string History::Explained(const DatabaseError& error) const {
  if (error.extended == SQLITE_READONLY_ROLLBACK) {
    return "a recording that did not finish left " + path_ +
           "-journal, which only a run that may write the history rolls back (" +
           (use_ == Use::kRead ? "a period report only reads it" : "this one may not write it") +
           "): the next nightly run with --history mends it";
  }
  return error.reason;
}

bool History::Open() {
  if (opened_) return problem_.empty();
  opened_ = true;
  database_ = ResolvedPath(path_);
  Status why;
  const std::optional<FileFacts> facts = FactsOf(database_, &why);
  if (!facts) {
    // No history yet: a nightly run makes it when it first records days.
    if (use_ == Use::kRead) problem_ = why.reason();
    return problem_.empty();
  }
  existed_ = true;
  size_ = facts->size;
  if (facts->kind != FileKind::kRegular) {
    problem_ = "it is not a regular file";
  } else if (use_ == Use::kRecord && facts->links > 1) {
    not_written_ = "it shares its file with another name; nothing recorded";
  }
  if (problem_.empty()) {
    if (const Status side = CheckSideNames(); !side.ok()) problem_ = side.reason();
  }
  if (!problem_.empty()) return false;
  // An empty file is a history made and never written: a period report
  // reads nothing there, a nightly run records into it.
  if (use_ == Use::kRead && size_ == 0) return true;
  try {
    Connect();
  } catch (const DatabaseError& error) {
    db_.reset();
    problem_ = Explained(error);
  }
  return problem_.empty();
}

std::optional<CivilDate> History::FirstDayToFill(CivilDate chosen) {
  const CivilDate earliest = AddDays(chosen, -kMostDaysToFill);
  if (!Open() || !not_written_.empty()) return std::nullopt;
  if (!db_ || schema_ == 0) return earliest;
  try {
    const std::string sql = std::string("SELECT date FROM days WHERE date < ?1 AND NOT ") + PartialOfDay(schema_) +
                            " ORDER BY date DESC LIMIT 1";
    Database::Statement last_whole(*db_, sql.c_str());
    last_whole.Bind(1, IsoDate(chosen));
    if (!last_whole.Next()) return earliest;
    const std::optional<CivilDate> last = ParseIsoDate(last_whole.Text(0));
    if (!last || *last < earliest) return earliest;
    return AddDays(*last, 1);
  } catch (const DatabaseError& error) {
    problem_ = Explained(error);
    return std::nullopt;
  }
}

Status History::Record(const Figures& figures) {
  if (!figures.complete) {
    return Status::Failure("the figures are not complete (a file failure was told above); nothing recorded");
  }
  // Nothing counted is no day to record; the run has said so.
  if (!figures.session_found) return Status();
  if (!Open()) return Status::Failure(problem_);
  if (!not_written_.empty()) return Status::Failure(not_written_);
  bool made = false;
  try {
    if (!db_) {
      // A new database, made as the report is, with the umask. The names
      // beside it are looked at again: the run may have been long.
      if (Status side = CheckSideNames(); !side.ok()) return side;
      if (Status empty = MakeEmptyFile(database_); !empty.ok()) return empty;
      made = true;
      Connect();
    }
    const bool check = existed_ && CheckDue(*db_, static_cast<int64_t>(size_), figures.generated.date);
    if (check) RequireIntact(*db_, path_);
    RecordDays(*db_, schema_, figures, check);
    StopIfInterrupted();  // a signal now: the transaction is rolled back as the connection goes
    db_->Execute("COMMIT");
    schema_ = kSchemaVersion;
  } catch (const DatabaseError& error) {
    if (db_) db_->RollBack();
    if (made) {
      db_.reset();
      RemoveName(database_);  // as it was: no database
    }
    return Status::Failure(Explained(error));
  } catch (const Interruption&) {
    db_.reset();
    if (made) RemoveName(database_);
    throw;
  }
  return Status();
}

HistoryWindow History::Window(CivilDate last) {
  if (!Open()) return HistoryWindow{problem_};
  if (!db_ || schema_ == 0) return HistoryWindow{};
  HistoryWindow window;
  try {
    ReadWindow(*db_, schema_, last, kRecentDays, window);
  } catch (const DatabaseError& error) {
    return HistoryWindow{Explained(error)};
  }
  if (std::none_of(window.recent.begin(), window.recent.end(), [](const DayOfFigures& d) { return d.recorded; })) {
    return HistoryWindow{};
  }
  return window;
}

Status History::ReadPeriod(const Period& days, Figures& period) {
  if (!Open()) return Status::Failure(problem_);
  if (!db_ || schema_ == 0) return Status::Failure("it holds no history yet");
  try {
    ReadPeriodFigures(*db_, schema_, days, period);
  } catch (const DatabaseError& error) {
    return Status::Failure(Explained(error));
  }
  return Status();
}

}  // namespace vk
