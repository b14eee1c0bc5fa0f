// A recording night that goes wrong at each of its moments, and the night
// after it. The faults are put at the platform's seam (io/system_file.h),
// where every open, write, sync, rename and removal of a named file
// passes, SQLite's own included: the Nth such operation fails as on a full
// disk, or the run ends there as a killed one does, reaching the disk no
// more. Whatever the night left, the history must have changed in one
// piece or not at all, and the next good night must leave it holding
// every day the log holds, whole, as two nights without a fault do.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>
#include <tuple>

#include "io/system_file.h"
#include "run/run_state.h"
#include "sequence/command_line.h"
#include "sequence/sequence.h"
#include "test_util.h"

namespace fs = std::filesystem;

namespace vk::test {
namespace {

// Counts the operations; from the chosen one on, answers as told.
class FaultAt final : public FileFaults {
 public:
  enum class Kind {
    kNone,  // counts only
    kFail,  // the chosen operation fails with `err`, the others go on
    kEnd,   // the run ends at the chosen operation: it and every later one reach the disk no more
  };
  FaultAt(Kind kind, int at, int err = 0) : kind_(kind), at_(at), err_(err) {}

  int Before(FileOperation operation, const std::string& name) override {
    std::lock_guard<std::mutex> lock(mutex_);
    const int n = ++seen_;
    if (kind_ == Kind::kNone) names_.insert({operation, std::filesystem::path(name).filename().string()});
    if (kind_ == Kind::kEnd && n >= at_) return EIO;
    if (kind_ == Kind::kFail && n == at_) return err_;
    return 0;
  }
  int seen() {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
  }
  // Whether `operation` on a file of that name was counted.
  bool Saw(FileOperation operation, const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    return names_.count({operation, name}) > 0;
  }

 private:
  const Kind kind_;
  const int at_, err_;
  std::mutex mutex_;
  int seen_ = 0;
  std::set<std::pair<FileOperation, std::string>> names_;
};

// Puts `faults` at the seam for as long as it lives.
class FaultsPut {
 public:
  explicit FaultsPut(FileFaults* faults) { SetFileFaults(faults); }
  ~FaultsPut() { SetFileFaults(nullptr); }
};

// Six days of sessions, the sixth's first poll before the night's run.
const std::string kLog =
    CrLf({SessionStart("Mar 01 2017"), ImportLine("A"), ExportLine("B"), SessionStart("Mar 02 2017"), ImportLine("A"),
          ImportLine("C"), SessionStart("Mar 03 2017"), ExportLine("A"), ImportLine("D"), SessionStart("Mar 04 2017"),
          ImportLine("A"), ImportLine("A"), SessionStart("Mar 05 2017"), ExportLine("C"), SessionStart("Mar 06 2017"),
          ImportLine("E")});

// A nightly run at 00:10 of `day` (of March 2017), in process, as main()
// makes it from the command line; its console is thrown away.
int Night(int day, const std::vector<std::string>& args) {
  const Request line = ParseCommandLine(args);
  RunState run;
  run.args = line.run_args;
  run.clock = [day] { return LocalTime{{2017, 3, day}, 0, 10, 0}; };
  std::FILE* console = std::tmpfile();
  run.console = console;
  run.errors = console;
  const int status = RunAllSteps(run, line);
  std::fclose(console);
  return status;
}

const std::vector<std::string> kNightly = {"--history", "history.db", "--days-csv", "days.csv", "1", "My", "BBS"};

// What the history at `path` holds, a row a line; "(no history)" without
// one (an empty file is a history made and never written). Read from a
// copy with its journal, so that the reading rolls nothing back in the
// history itself.
std::string Rows(const std::string& path) {
  if (!fs::exists(path)) return "(no history)";
  const std::string copy = path + ".read";
  fs::copy_file(path, copy, fs::copy_options::overwrite_existing);
  if (fs::exists(path + "-journal")) fs::copy_file(path + "-journal", copy + "-journal", fs::copy_options::overwrite_existing);
  sqlite3* db = nullptr;
  std::string rows;
  if (sqlite3_open(copy.c_str(), &db) == SQLITE_OK) {
    auto add = [](void* out, int columns, char** values, char**) {
      std::string& text = *static_cast<std::string*>(out);
      for (int c = 0; c < columns; ++c) text += std::string(c ? "|" : "") + (values[c] ? values[c] : "NULL");
      text += "\n";
      return 0;
    };
    char* error = nullptr;
    const char* sql =
        "SELECT date, sessions, incoming, outgoing, duplicates, unknown_files, partial FROM days ORDER BY date;"
        "SELECT date, echo, incoming, outgoing, duplicates FROM echo_days ORDER BY date, echo;"
        "SELECT key, value FROM meta WHERE key <> 'checked' ORDER BY key";
    std::string tables;
    sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", add, &tables, nullptr);
    if (tables == "0\n") {
      rows = "(no history)";
    } else if (sqlite3_exec(db, sql, add, &rows, &error) != SQLITE_OK) {
      rows += std::string("error: ") + error;
    }
    sqlite3_free(error);
  }
  sqlite3_close(db);
  fs::remove(copy);
  fs::remove(copy + "-journal");
  return rows.empty() ? "(empty)" : rows;
}

struct Scenario {
  const char* what;
  bool history_before;  // a night before this one made the history
};

// The faulty night is the 5th (reporting the 4th); the history holds the
// 1st whole and the 2nd partial from the night of the 2nd, the machine
// having been off for two nights, or nothing at all.
void Plant(const Scenario& scenario) {
  WriteFile("logs/mutil.log", kLog);
  if (scenario.history_before) {
    ASSERT_EQ(Night(2, kNightly), kExitComplete);
    fs::remove("days.csv");
  }
}

struct Fault {
  FaultAt::Kind kind;
  int err;
  const char* what;
};
const Fault kFaults[] = {{FaultAt::Kind::kFail, ENOSPC, "a full disk"},
                         {FaultAt::Kind::kFail, EFBIG, "a file-size limit"},
                         {FaultAt::Kind::kEnd, 0, "the run ended"}};
const Scenario kScenarios[] = {{"into a history", true}, {"making the history", false}};

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.what; }
void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.what; }

// One case a scenario and a kind of fault, so that they run side by side.
class RecordingFaults : public testing::TestWithParam<std::tuple<Scenario, Fault>> {};

TEST_P(RecordingFaults, TheNextNightMendsAFaultAtEveryMomentOfARecording) {
  const auto& [scenario, fault] = GetParam();
  // The nights without a fault: what the history holds before the faulty
  // night, after it, and after the night that follows.
  std::string before, after, mended;
  int operations = 0;
  {
    TempDir dir;
    Plant(scenario);
    before = Rows("history.db");
    FaultAt counter(FaultAt::Kind::kNone, 0);
    {
      FaultsPut put(&counter);
      ASSERT_EQ(Night(5, kNightly), kExitComplete);
    }
    operations = counter.seen();
    // The moments walked are the run's own files' and SQLite's.
    for (const auto& [operation, name] : std::vector<std::pair<FileOperation, std::string>>{
             {FileOperation::kOpen, "logread.txt"}, {FileOperation::kWrite, "countech.rpt"},
             {FileOperation::kRemove, "logread.txt"}, {FileOperation::kRename, "days.csv"},
             {FileOperation::kWrite, "history.db-journal"}, {FileOperation::kSync, "history.db"}}) {
      EXPECT_TRUE(counter.Saw(operation, name)) << static_cast<int>(operation) << " " << name;
    }
    after = Rows("history.db");
    ASSERT_EQ(Night(6, kNightly), kExitComplete);
    mended = Rows("history.db");
  }
  ASSERT_NE(before, after);
  for (int at = 1; at <= operations; ++at) {
    SCOPED_TRACE(testing::Message() << fault.what << " at operation " << at << " of " << operations);
    TempDir dir;
    Plant(scenario);
    FaultAt faulty(fault.kind, at, fault.err);
    int status;
    {
      FaultsPut put(&faulty);
      status = Night(5, kNightly);
    }
    // A failure is never passed off as a good night; a run whose only
    // loss is its last clean-up may well have recorded its days.
    const std::string left = Rows("history.db");
    EXPECT_TRUE(left == before || left == after) << "the history was changed in part:\n" << left;
    if (left == before) {
      EXPECT_NE(status, kExitComplete);
    }
    const int next = Night(6, kNightly);
    EXPECT_EQ(next, kExitComplete);
    EXPECT_EQ(Rows("history.db"), mended);
    EXPECT_FALSE(fs::exists("history.db-journal"));
  }
}

std::string CaseName(const testing::TestParamInfo<std::tuple<Scenario, Fault>>& info) {
  std::string name = std::string(std::get<0>(info.param).what) + " " + std::get<1>(info.param).what;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Nights, RecordingFaults,
                         testing::Combine(testing::ValuesIn(kScenarios), testing::ValuesIn(kFaults)), CaseName);

}  // namespace
}  // namespace vk::test
