#include "logscan/log_order.h"
#include "logscan/days.h"
#include "logscan/rotated_logs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "test_util.h"

namespace vk {
namespace {

using test::CrLf;
using test::Gzip;
using test::TempDir;
using test::WriteFile;

std::string SessionStart(const std::string& date) { return "------------------ MUTIL v1.12 A48 Xxx, " + date; }

// The files of a case, by the day of their first session start ("-" for
// none), and the order they are read in, as letters: "a" the first given.
struct OrderCase {
  const char* what;
  std::vector<const char*> first_days;  // "Mmm DD YYYY" or "-"
  const char* target;
  const char* read;
};

TEST(ReadingOrder, OldestFirstLeavingOutWhatCannotCount) {
  const OrderCase cases[] = {
      {"given oldest first", {"Mar 01 2017", "Mar 02 2017"}, "Mar 01 2017", "ab"},
      {"given newest first", {"Mar 02 2017", "Mar 01 2017"}, "Mar 01 2017", "ba"},
      {"shuffled", {"Mar 03 2017", "Mar 01 2017", "Mar 02 2017"}, "Mar 01 2017", "bca"},
      // A file without a session start rides with the file given before it.
      {"no session start after a file", {"Mar 02 2017", "-", "Mar 01 2017"}, "Mar 01 2017", "cab"},
      {"no session start first", {"-", "Mar 02 2017", "Mar 01 2017"}, "Mar 01 2017", "acb"},
      {"none has one", {"-", "-"}, "Mar 01 2017", "ab"},
      // Ties keep the order given.
      {"the same first day", {"Mar 01 2017", "Mar 01 2017"}, "Mar 01 2017", "ab"},
      // A file followed by one that begins before the chosen day is skipped;
      // one followed by a file beginning on the day itself may hold its start.
      {"older files skipped", {"Feb 26 2017", "Feb 27 2017", "Feb 28 2017", "Mar 01 2017"}, "Mar 01 2017", "cd"},
      {"the day spans a rotation", {"Feb 28 2017", "Mar 01 2017"}, "Mar 01 2017", "ab"},
      {"a day ahead: only the last", {"Feb 28 2017", "Mar 01 2017", "Mar 02 2017"}, "Mar 05 2017", "c"},
      {"a day before them all", {"Mar 01 2017", "Mar 02 2017"}, "Feb 01 2017", "ab"},
      // Only the file right after decides: a file followed by one without a
      // day is read, the one without a day is left out.
      {"no day behind an old file", {"Feb 26 2017", "-", "Feb 28 2017", "Mar 01 2017"}, "Mar 01 2017", "acd"},
      {"no day before the last", {"Feb 26 2017", "Mar 01 2017", "-"}, "Mar 01 2017", "abc"},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::optional<CivilDate>> days;
    for (const char* day : c.first_days) days.push_back(SessionDate(day));
    std::string read;
    for (size_t i : ReadingOrder(days, *SessionDate(c.target))) read += static_cast<char>('a' + i);
    EXPECT_EQ(read, c.read);
  }
}

TEST(FirstSessionDay, TheFirstSessionStartOfAnyDayPlainOrCompressed) {
  TempDir dir;
  const std::string log = CrLf({"+ 2017.03.01 10:00:02 Import #12 to A", SessionStart("Feb 28 2017"), SessionStart("Mar 01 2017")});
  WriteFile("plain.log", log);
  WriteFile("packed.gz", Gzip(log));
  // A session start far into the file is found across small blocks.
  WriteFile("late.log", std::string(300000, 'x') + "\r\n" + CrLf({SessionStart("Mar 02 2017")}));
  WriteFile("none.log", CrLf({"no session here", "------------------ MUTIL v1.12 A48 Xxx, Foo 01 2017"}));
  const std::string gz = Gzip(log);
  WriteFile("broken.gz", gz.substr(0, 12));
  const struct {
    const char* path;
    std::optional<CivilDate> day;
    const char* failure = nullptr;  // the file failure it throws
  } cases[] = {
      {"plain.log", CivilDate{2017, 2, 28}},
      {"packed.gz", CivilDate{2017, 2, 28}},
      {"late.log", CivilDate{2017, 3, 2}},
      {"none.log", std::nullopt},
      {"broken.gz", std::nullopt, "Unknown Run-Time error : 005"},
      {"missing.log", std::nullopt, "File not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    if (c.failure) {
      try {
        FirstSessionDay(c.path);
        ADD_FAILURE() << "no failure";
      } catch (const FileFailure& failure) {
        EXPECT_STREQ(failure.what(), c.failure);
        EXPECT_EQ(failure.path(), c.path);
      }
      continue;
    }
    const std::optional<CivilDate> day = FirstSessionDay(c.path);
    ASSERT_EQ(day.has_value(), c.day.has_value());
    if (day) {
      EXPECT_EQ(IsoDate(*day), IsoDate(*c.day));
    }
  }
}

TEST(RotatedLogs, WhatLogrotateLeavesOldestFirst) {
  TempDir dir;
  std::filesystem::create_directory("logs");
  for (const char* name : {"mutil.log", "mutil.log.1", "mutil.log.2.gz", "mutil.log.10.gz", "mutil.log-20170227",
                           "mutil.log-20170226.gz", "mutil.log.bak", "mutil.log.1.gz.tmp", "mutil.log-2017",
                           "other.log.1", "mutil.logx.1"}) {
    WriteFile(std::string("logs/") + name, "x\n");
  }
  std::filesystem::create_directory("logs/mutil.log.3");  // not a file: listed, to be told
#if defined(_WIN32)
  // A symbolic link takes a privilege to make on Windows; a second hard
  // link is the same file as well.
  std::filesystem::create_hard_link("logs/mutil.log.1", "logs/mutil.log.4");
#else
  std::filesystem::create_symlink("mutil.log.1", "logs/mutil.log.4");  // a link to a file is one
#endif
  EXPECT_EQ(RotatedLogsOf("logs/mutil.log"),
            (std::vector<std::string>{"logs/mutil.log-20170226.gz", "logs/mutil.log-20170227", "logs/mutil.log.10.gz",
                                      "logs/mutil.log.4", "logs/mutil.log.3", "logs/mutil.log.2.gz",
                                      "logs/mutil.log.1"}));
  // Each file once, the log itself last; a log given twice is read once.
  EXPECT_EQ(WithRotatedLogs({"logs/mutil.log.2.gz", "logs/mutil.log"}),
            (std::vector<std::string>{"logs/mutil.log.2.gz", "logs/mutil.log-20170226.gz", "logs/mutil.log-20170227",
                                      "logs/mutil.log.10.gz", "logs/mutil.log.4", "logs/mutil.log.3", "logs/mutil.log"}));
  std::filesystem::current_path("logs");
  EXPECT_EQ(RotatedLogsOf("other.log"), std::vector<std::string>{"other.log.1"});
}

}  // namespace
}  // namespace vk
