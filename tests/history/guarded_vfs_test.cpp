// SQLite's files of the history as the run's guards let SQLite open them,
// in process, on every platform: whatever stands beside the database is
// looked at when SQLite opens it, however it came there, and every
// operation of SQLite's on its files passes the platform's fault seam.
#include "history/guarded_vfs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "history/database.h"
#include "io/system_file.h"
#include "test_util.h"

namespace fs = std::filesystem;

namespace vk::test {
namespace {

// A transaction that writes the database: its journal made, written,
// synced and removed.
void WriteATable(const std::string& path) {
  Database db(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  db.Execute("BEGIN IMMEDIATE; CREATE TABLE t(x); INSERT INTO t VALUES(1); COMMIT");
}

// A name SQLite opens beside the database that is not a plain file of its
// own is refused at the open itself, named, and left as it is: the journal
// never goes through it.
TEST(GuardedVfs, RefusesWhatStandsAtAJournalsName) {
  struct Case {
    const char* what;
    void (*plant)();
    const char* reason;
  };
  const Case cases[] = {
      {"a file another name shares",
       [] {
         WriteFile("notes.txt", "the sysop's notes\n");
         fs::create_hard_link("notes.txt", "history.db-journal");
       },
       "history.db-journal shares its file with another name"},
      {"a folder", [] { fs::create_directory("history.db-journal"); }, "history.db-journal is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteATable("history.db");
    const std::string before = ReadFile("history.db");
    c.plant();
    const std::string path = (fs::current_path() / "history.db").string();
    try {
      Database db(path, SQLITE_OPEN_READWRITE);
      db.Execute("BEGIN IMMEDIATE; INSERT INTO t VALUES(2); COMMIT");
      ADD_FAILURE() << "the journal was written";
    } catch (const DatabaseError& error) {
      EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.reason;
    }
    EXPECT_TRUE(ReadFile("history.db") == before);
    if (fs::exists("notes.txt")) {
      EXPECT_EQ(ReadFile("notes.txt"), "the sysop's notes\n");
    }
  }
}

// What SQLite does to its files reaches the seam where a test puts its
// faults: the opens, writes, syncs and removal of the database and its
// journal, by their names.
TEST(GuardedVfs, SQLitesOperationsPassTheFaultSeam) {
  struct Seen : FileFaults {
    int Before(FileOperation operation, const std::string& name) override {
      std::lock_guard<std::mutex> lock(mutex);
      seen.insert({operation, fs::path(name).filename().string()});
      return 0;
    }
    std::mutex mutex;
    std::set<std::pair<FileOperation, std::string>> seen;
  } faults;
  TempDir dir;
  WriteATable("history.db");
  SetFileFaults(&faults);
  {
    Database db("history.db", SQLITE_OPEN_READWRITE);
    db.Execute("BEGIN IMMEDIATE; INSERT INTO t VALUES(2); COMMIT");
  }
  SetFileFaults(nullptr);
  for (const auto& operation : std::set<std::pair<FileOperation, std::string>>{
           {FileOperation::kOpen, "history.db"},
           {FileOperation::kOpen, "history.db-journal"},
           {FileOperation::kWrite, "history.db-journal"},
           {FileOperation::kSync, "history.db-journal"},
           {FileOperation::kWrite, "history.db"},
           {FileOperation::kSync, "history.db"},
           {FileOperation::kRemove, "history.db-journal"},
       }) {
    EXPECT_TRUE(faults.seen.count(operation)) << static_cast<int>(operation.first) << " " << operation.second;
  }
  // A fault there is SQLite's failure, and the database as it was.
  struct FullDisk : FileFaults {
    int Before(FileOperation operation, const std::string&) override {
      return operation == FileOperation::kWrite ? ENOSPC : 0;
    }
  } full;
  const std::string before = ReadFile("history.db");
  SetFileFaults(&full);
  try {
    Database db("history.db", SQLITE_OPEN_READWRITE);
    db.Execute("BEGIN IMMEDIATE; INSERT INTO t VALUES(3); COMMIT");
    ADD_FAILURE() << "written on a full disk";
  } catch (const DatabaseError& error) {
    EXPECT_EQ(error.code, SQLITE_FULL) << error.reason;
  }
  SetFileFaults(nullptr);
  EXPECT_TRUE(ReadFile("history.db") == before);
}

}  // namespace
}  // namespace vk::test
