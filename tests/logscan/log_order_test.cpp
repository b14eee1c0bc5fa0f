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

using test::SessionStart;

// The files of a case: each one's name and the day it begins on ("-" for
// none), and the order they are read in, as letters: "a" the first given.
struct OrderCase {
  const char* what;
  std::vector<std::pair<const char*, const char*>> files;  // name, "Mmm DD YYYY" or "-"
  const char* target;
  const char* read;
};

TEST(ReadingOrder, OldestFirstLeavingOutWhatCannotCount) {
  const OrderCase cases[] = {
      // Files of no rotation: by their days.
      {"given oldest first", {{"a.log", "Mar 01 2017"}, {"b.log", "Mar 02 2017"}}, "Mar 01 2017", "ab"},
      {"given newest first", {{"a.log", "Mar 02 2017"}, {"b.log", "Mar 01 2017"}}, "Mar 01 2017", "ba"},
      {"shuffled", {{"a.log", "Mar 03 2017"}, {"b.log", "Mar 01 2017"}, {"c.log", "Mar 02 2017"}}, "Mar 01 2017",
       "bca"},
      // A file without a session start rides with the file given before it.
      {"no session start after a file", {{"a.log", "Mar 02 2017"}, {"b.log", "-"}, {"c.log", "Mar 01 2017"}},
       "Mar 01 2017", "cab"},
      {"no session start first", {{"a.log", "-"}, {"b.log", "Mar 02 2017"}, {"c.log", "Mar 01 2017"}},
       "Mar 01 2017", "acb"},
      {"none has one", {{"a.log", "-"}, {"b.log", "-"}}, "Mar 01 2017", "ab"},
      // Ties keep the order given.
      {"the same first day", {{"a.log", "Mar 01 2017"}, {"b.log", "Mar 01 2017"}}, "Mar 01 2017", "ab"},
      // A file followed by one that begins before the chosen day is skipped;
      // one followed by a file beginning on the day itself may hold its start.
      {"older files skipped",
       {{"a.log", "Feb 26 2017"}, {"b.log", "Feb 27 2017"}, {"c.log", "Feb 28 2017"}, {"d.log", "Mar 01 2017"}},
       "Mar 01 2017", "cd"},
      {"the day spans a rotation", {{"a.log", "Feb 28 2017"}, {"b.log", "Mar 01 2017"}}, "Mar 01 2017", "ab"},
      {"a day ahead: only the last", {{"a.log", "Feb 28 2017"}, {"b.log", "Mar 01 2017"}, {"c.log", "Mar 02 2017"}},
       "Mar 05 2017", "c"},
      {"a day before them all", {{"a.log", "Mar 01 2017"}, {"b.log", "Mar 02 2017"}}, "Feb 01 2017", "ab"},
      // Only the file right after decides: a file followed by one without a
      // day is read, the one without a day is left out.
      {"no day behind an old file",
       {{"a.log", "Feb 26 2017"}, {"b.log", "-"}, {"c.log", "Feb 28 2017"}, {"d.log", "Mar 01 2017"}}, "Mar 01 2017",
       "acd"},
      {"no day before the last", {{"a.log", "Feb 26 2017"}, {"b.log", "Mar 01 2017"}, {"c.log", "-"}}, "Mar 01 2017",
       "abc"},
      // A rotation by its names, the log itself last, whatever its days.
      {"numbered, given newest first",
       {{"mutil.log", "Mar 03 2017"}, {"mutil.log.1", "Mar 02 2017"}, {"mutil.log.2.gz", "Mar 01 2017"}},
       "Mar 01 2017", "cba"},
      {"the log holds no session start yet", {{"mutil.log", "-"}, {"mutil.log.1", "Mar 01 2017"}}, "Mar 01 2017",
       "ba"},
      {"dated", {{"mutil.log", "-"}, {"mutil.log-20170303", "Mar 02 2017"}, {"mutil.log-20170302.gz", "Mar 01 2017"}},
       "Mar 01 2017", "cba"},
      // A clock at boot heads a rotated log days back: it stays in its
      // place, and the log before it is read.
      {"a rotated log headed days back",
       {{"mutil.log.2.gz", "Feb 28 2017"}, {"mutil.log.1", "Nov 20 2016"}, {"mutil.log", "Mar 02 2017"}},
       "Mar 01 2017", "abc"},
      // The naming switched: the two kinds merged by their days.
      {"numbered after dated",
       {{"mutil.log", "-"}, {"mutil.log.1", "Mar 03 2017"}, {"mutil.log-20170302.gz", "Mar 01 2017"},
        {"mutil.log-20170303", "Mar 02 2017"}},
       "Mar 01 2017", "cdba"},
      {"dated after numbered",
       {{"mutil.log-20170303", "Mar 03 2017"}, {"mutil.log.2.gz", "Mar 01 2017"}, {"mutil.log.1", "Mar 02 2017"},
        {"mutil.log", "-"}},
       "Mar 01 2017", "bcad"},
      // Two rotations (the BBS moved): each in its order, by their days.
      {"two folders",
       {{"new/mutil.log", "Mar 05 2017"}, {"old/mutil.log", "Mar 03 2017"}, {"old/mutil.log.1", "Mar 01 2017"}},
       "Mar 01 2017", "cba"},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> paths;
    std::vector<std::optional<CivilDate>> days;
    for (const auto& [name, day] : c.files) {
      paths.push_back(name);
      days.push_back(SessionDate(day));
    }
    std::string read;
    for (size_t i : ReadingOrder(paths, days, *SessionDate(c.target))) read += static_cast<char>('a' + i);
    EXPECT_EQ(read, c.read);
  }
}

TEST(BeginningOf, TheFirstSessionDayThatTheNextFollows) {
  const struct {
    std::vector<const char*> days;
    const char* begins;  // "-" for none
  } cases[] = {
      {{"Mar 01 2017", "Mar 01 2017", "Mar 02 2017"}, "Mar 01 2017"},
      {{"Mar 01 2017", "Mar 02 2017", "Mar 03 2017"}, "Mar 01 2017"},  // a poll a day
      {{"Mar 01 2017", "Mar 02 2017"}, "Mar 01 2017"},
      {{"Jan 01 1970", "Mar 01 2017", "Mar 01 2017"}, "Mar 01 2017"},  // a clock at boot
      {{"Feb 20 2017", "Mar 01 2017", "Mar 01 2017"}, "Mar 01 2017"},
      {{"Mar 07 2017", "Mar 01 2017", "Mar 01 2017"}, "Mar 01 2017"},  // a clock ahead for one session
      // None followed so: the middle one, never the one far off; of two,
      // the first.
      {{"Mar 01 2017", "Mar 07 2017", "Mar 03 2017"}, "Mar 03 2017"},
      {{"Jan 01 1970", "Mar 05 2017", "Mar 03 2017"}, "Mar 03 2017"},
      {{"Jan 01 2017", "Mar 01 2017"}, "Jan 01 2017"},
      {{"Mar 01 2017"}, "Mar 01 2017"},
      {{}, "-"},
  };
  for (const auto& c : cases) {
    std::vector<CivilDate> days;
    for (const char* day : c.days) days.push_back(*SessionDate(day));
    const std::optional<CivilDate> begins = BeginningOf(days);
    EXPECT_EQ(begins ? IsoDate(*begins) : "-", std::string(c.begins) == "-" ? "-" : IsoDate(*SessionDate(c.begins)));
  }
}

TEST(BeginningDay, TheHeadOfAFilePlainOrCompressed) {
  TempDir dir;
  const std::string log = CrLf({"+ 2017.03.01 10:00:02 Import #12 to A", SessionStart("Feb 28 2017"),
                                SessionStart("Mar 01 2017"), SessionStart("Mar 01 2017")});
  WriteFile("plain.log", log);
  WriteFile("packed.gz", Gzip(log));
  // Session starts far into the file are found across blocks.
  WriteFile("late.log", std::string(300000, 'x') + "\r\n" + CrLf({SessionStart("Mar 02 2017")}));
  // Past the head, a session start is not looked for.
  WriteFile("too.late", std::string(kHeadBytes + 1000, 'x') + "\r\n" + CrLf({SessionStart("Mar 02 2017")}));
  WriteFile("boot.log", CrLf({SessionStart("Jan 01 1970"), SessionStart("Mar 01 2017"), SessionStart("Mar 02 2017")}));
  // A session start dated after the run's day is no day of the log's.
  WriteFile("ahead.log", CrLf({SessionStart("Mar 09 2017"), SessionStart("Mar 01 2017")}));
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
      {"too.late", std::nullopt},
      {"boot.log", CivilDate{2017, 3, 1}},
      {"ahead.log", CivilDate{2017, 3, 1}},
      {"none.log", std::nullopt},
      {"broken.gz", std::nullopt, "Unknown Run-Time error : 005"},
      {"missing.log", std::nullopt, "File not found"},
  };
  const CivilDate today{2017, 3, 5};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    if (c.failure) {
      try {
        BeginningDay(c.path, today, {});
        ADD_FAILURE() << "no failure";
      } catch (const FileFailure& failure) {
        EXPECT_STREQ(failure.what(), c.failure);
        EXPECT_EQ(failure.path(), c.path);
      }
      continue;
    }
    const std::optional<CivilDate> day = BeginningDay(c.path, today, {});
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
  // Each file once, the log itself last; a log given twice is read once. A
  // rotated log brings those of its kind that are older by name.
  EXPECT_EQ(WithRotatedLogs({"logs/mutil.log.2.gz", "logs/mutil.log"}),
            (std::vector<std::string>{"logs/mutil.log.10.gz", "logs/mutil.log.4", "logs/mutil.log.3",
                                      "logs/mutil.log.2.gz", "logs/mutil.log-20170226.gz", "logs/mutil.log-20170227",
                                      "logs/mutil.log"}));
  EXPECT_EQ(WithRotatedLogs({"logs/mutil.log-20170227"}),
            (std::vector<std::string>{"logs/mutil.log-20170226.gz", "logs/mutil.log-20170227"}));
  std::filesystem::current_path("logs");
  EXPECT_EQ(RotatedLogsOf("other.log"), std::vector<std::string>{"other.log.1"});
}

}  // namespace
}  // namespace vk
