// The history: a SQLite database that a daily job grows, so the figures of
// the days outlive the log. Its schema, for users to query with sqlite3, is
// in history/database.h.
//
// A run opens the history once, through its one owner here, and asks the
// owner all it wants of it: a nightly run the first day to fill, the
// recording and the page's window; a period report its period. Nothing
// else opens the database.
//
// The owner opens it when first asked, and not before the run holds its
// directory. Before SQLite may open anything, it looks at the database and
// at the names SQLite keeps beside it (-journal, -wal, -shm): a link, a
// FIFO, device or socket, or a file another name shares, at any of them
// leaves everything untouched and is the reason given for every answer.
// So is what the history cannot answer (a database held locked past the
// bound, damaged, of another program or of a later version): it is never
// taken as a history that lacks nothing.
//
// A nightly run opens the database for writing first and takes its write
// lock at once (BEGIN IMMEDIATE): SQLite's own recovery then rolls back
// what a run killed or failed in the middle of its recording left in the
// journal, and no other program changes the days between the look at what
// is lacking and the recording. Other programs may still read it. A period
// report only reads: over a journal left that way it says so.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/status.h"
#include "calendar/period.h"
#include "figures/figures.h"

namespace vk {

class Database;
struct DatabaseError;

// How far back a nightly run counts the days the history lacks.
inline constexpr int kMostDaysToFill = 31;

class History {
 public:
  enum class Use {
    kRecord,  // a nightly run: records, and reads what it lacks and the page's window
    kRead,    // a period report: reads, and never changes it
  };

  // The history at `path`, as the user gave it: a symbolic link there
  // leads to the database itself. Nothing is opened yet.
  History(std::string path, Use use);
  ~History();
  History(const History&) = delete;
  History& operator=(const History&) = delete;

  // The first day a nightly run of `chosen` is to count for the history:
  // the day after the last whole day it holds before `chosen`, at most
  // kMostDaysToFill days back (that far back when it holds none, or there
  // is no history yet); `chosen` itself when it lacks none. None when the
  // history cannot be read: Record() then gives the reason.
  std::optional<CivilDate> FirstDayToFill(CivilDate chosen);

  // Records a complete run's days, in the transaction held since the
  // history was opened: every day it saw (the earlier days it counted to
  // fill the history's gaps, its own), whole days only over whole ones
  // (history/recording.h), and no other day. A run that was not complete
  // records nothing; a run that found no session has nothing to record.
  // Fails with the reason when nothing was recorded; the database is then
  // as it was. A new database is made with the umask, like the report, and is
  // removed again when its first recording fails.
  Status Record(const Figures& figures);

  // The history as a nightly run's outputs show it beside figures whose
  // last day is `last`, with its last kRecentDays days, as it stands after
  // the recording. No history yet is an empty window; so is one that holds
  // none of those days (a run that recorded nothing beside an old history:
  // its echoes did not all fall quiet). When it cannot be read,
  // `unreadable` says why and the rest is empty.
  HistoryWindow Window(CivilDate last);

  // Fills `period` with the figures of `days` (history/period.h). Fails
  // with the reason when the history cannot be read (a missing file, not a
  // regular file, not a history, damaged, a journal to roll back); `period`
  // is then left as it was.
  Status ReadPeriod(const Period& days, Figures& period);

 private:
  // Opens the history on the first call; false when it cannot be used,
  // problem_ then says why.
  bool Open();
  // Fails when a name SQLite keeps beside the database may not be opened,
  // saying which and why.
  Status CheckSideNames() const;
  // Opens the database file that stands at database_ and takes the lock
  // the use needs. Raises a DatabaseError.
  void Connect();
  // The words for a failure of SQLite's, with what to do about it.
  std::string Explained(const DatabaseError& error) const;

  const std::string path_;  // as the user gave it, for the messages
  const Use use_;
  bool opened_ = false;
  std::string database_;    // the file the path leads to
  bool existed_ = false;    // a file stood there when the history was opened
  uint64_t size_ = 0;       // its size then
  std::unique_ptr<Database> db_;  // none while there is no database yet
  int schema_ = 0;
  std::string problem_;     // why it cannot be used; empty while it can
  // Why a nightly run may not write it, though it may read it (another
  // name shares the file: it is never written through that name).
  std::string not_written_;
};

}  // namespace vk
