// Several logs read as one (--log), rotated ones compressed with gzip.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

#include "e2e_util.h"

namespace vk::test {
namespace {

const std::string kDay1 = CrLf({kSessionStart, ImportLine("A"), ExportLine("B")});
const std::string kDay2 = CrLf({"------------------ MUTIL v1.12 A48 Thu, Mar 02 2017", ImportLine("A"), DupeLine("C")});

TEST(Logs, RotatedAndCompressedLogsAreReadAsOne) {
  struct Case {
    const char* what;
    std::function<void()> plant;
    std::vector<std::string> logs;  // --log options, in order
    int exit_status;
    std::string out;
    std::string err = "";
  };
  const std::string denied = "File Error - Please Check File EInOutError/";
  const Case cases[] = {
      {"two plain logs", [] { WriteFile("old.log", kDay1); WriteFile("logs/mutil.log", kDay2); },
       {"old.log", "logs/mutil.log"}, 0, Summary(2, 1, 0, 1)},
      {"a rotated log compressed, whatever its name", [] { WriteFile("old.log.1", Gzip(kDay1)); WriteFile("logs/mutil.log", kDay2); },
       {"old.log.1", "logs/mutil.log"}, 0, Summary(2, 1, 0, 1)},
      {"a gzip of two members is one stream", [] { WriteFile("both.gz", Gzip(kDay1) + Gzip(kDay2)); },
       {"both.gz"}, 0, Summary(2, 1, 0, 1)},
      // Today's log given first is still read after the older one.
      {"newest first", [] { WriteFile("old.log", kDay1); WriteFile("logs/mutil.log", kDay2); },
       {"logs/mutil.log", "old.log"}, 0, Summary(2, 1, 0, 1)},
      // Its size and its head are read on a 32-bit system too: its first
      // day puts it first, and then nothing in it can count, as the log after
      // it begins before the day. (Unread, it would stay last and be read.)
      {"an older log of over 4 GiB", [] {
         WriteFile("big.log", CrLf({"------------------ MUTIL v1.12 A48 Mon, Feb 27 2017", ImportLine("A")}));
         std::filesystem::resize_file("big.log", (uint64_t{4} << 30) + 4096);  // sparse: no disk taken
         WriteFile("logs/mutil.log", CrLf({"------------------ MUTIL v1.12 A48 Tue, Feb 28 2017"}) + kDay1 + kDay2);
       },
       {"logs/mutil.log", "big.log"}, 0, Summary(2, 1, 0, 1)},
      // What was read is counted; the damage is a read error of the log.
      {"a truncated gzip", [] { const std::string gz = Gzip(kDay1 + kDay2); WriteFile("cut.gz", gz.substr(0, gz.size() - 4)); },
       {"cut.gz"}, 1, denied + "Unknown Run-Time error : 005\r\n" + Summary(2, 1, 0, 1),
       "veskarune: cut.gz: it is cut short: the compressed data ends at byte 156 in the middle of a member\r\n"},
      // Damage inside: the byte named is where it was found.
      {"a damaged gzip", [] {
         std::string gz = Gzip(kDay1 + kDay2);
         gz[gz.size() - 8] ^= 0x55;  // the check sum of the data
         WriteFile("bad.gz", gz);
       },
       {"bad.gz"}, 1, denied + "Unknown Run-Time error : 005\r\n" + Summary(2, 1, 0, 1),
       "veskarune: bad.gz: the compressed data is damaged, found at byte 156 (incorrect data check)\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    c.plant();
    std::vector<std::string> args;
    for (const std::string& log : c.logs) args.insert(args.end(), {"--log", log});
    args.insert(args.end(), kMyBbs.begin(), kMyBbs.end());
    RunResult run = RunVeskarune(dir.path(), args);
    EXPECT_EQ(run.exit_status, c.exit_status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
}

// Each log follows the rules of the log: it may be reached through links
// but must be a regular file, and one that is missing fails as a missing
// log does, before any list is written.
TEST(Logs, EachLogFollowsTheRulesOfTheLog) {
  struct Case {
    const char* what;
    std::function<void()> plant;
    std::string out;
  };
  const Case cases[] = {
      {"the second log missing", [] { WriteFile("old.log", kDay1); },
       "File Error - Please Check File EInOutError/File not found\r\n"},
      // Read as empty beside its rotated logs only when --rotated asks it.
      {"the second log missing, a rotated one beside it",
       [] {
         WriteFile("old.log", kDay1);
         WriteFile("logs/mutil.log.1", kDay2);
       },
       "File Error - Please Check File EInOutError/File not found\r\n"},
      {"the second log a FIFO", [] { WriteFile("old.log", kDay1); ::mkfifo("logs/mutil.log", 0644); },
       "File Error - Please Check File EInOutError/Access denied\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::filesystem::create_directory("logs");
    c.plant();
    const std::vector<std::string> before = FilesBelow(".");
    RunResult run = RunVeskarune(dir.path(), {"--log", "old.log", "--log", "logs/mutil.log", "0", "My", "BBS"});
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, 217);
    EXPECT_EQ(run.out, c.out);
    EXPECT_NE(run.err.find("\r\nEInOutError: File not open\r\n"), std::string::npos) << run.err;
    EXPECT_EQ(FilesBelow("."), before);
  }
  // A link to a log elsewhere is followed, and the log is never written.
  TempDir dir;
  const std::string elsewhere = dir.path() + ".old.gz";
  WriteFile(elsewhere, Gzip(kDay1));
  std::filesystem::create_symlink(elsewhere, "old.gz");
  WriteFile("logs/mutil.log", kDay2);
  RunResult run = RunVeskarune(dir.path(), {"--log=old.gz", "--log", "logs/mutil.log", "0", "My", "BBS"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, Summary(2, 1, 0, 1));
  EXPECT_EQ(ReadFile(elsewhere), Gzip(kDay1));
  EXPECT_EQ(ReadFile("logs/mutil.log"), kDay2);
  std::filesystem::remove(elsewhere);
}

}  // namespace
}  // namespace vk::test

namespace vk::test {
namespace {

// Every log named is read, or told: one the reading order would leave out
// (it is given before a log that begins earlier than the day) is looked at
// all the same, and one that cannot be read makes the run's figures
// incomplete: status 1, the file and why on standard error, nothing
// recorded.
TEST(Logs, ALogTheOrderLeavesOutIsToldWhenItCannotBeRead) {
  VK_NOT_FOR_THE_WINDOWS_PROGRAM("FIFOs, sockets, devices and Linux symbolic links");
  struct Case {
    const char* what;
    std::function<void()> plant;  // makes "bad.log"
    std::string reason;           // what standard error says of it
    bool as_another_user = false;
  };
  const Case cases[] = {
      {"missing", [] {}, "no such file"},
      {"a FIFO", [] { ::mkfifo("bad.log", 0644); }, ".+"},
      {"a folder", [] { std::filesystem::create_directory("bad.log"); }, "that is a folder"},
      {"a device", [] { std::filesystem::create_symlink("/dev/zero", "bad.log"); }, ".+"},
      {"a dangling link", [] { std::filesystem::create_symlink("nowhere.log", "bad.log"); }, "no such file"},
      {"a socket", [] { MakeSocket("bad.log"); }, ".+"},
      {"unreadable", [] { WriteFile("bad.log", kDay1); ::chmod("bad.log", 0600); }, "permission denied", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunOptions options;
    if (c.as_another_user) {
      options.user = UnprivilegedUserWhenRoot();
      if (options.user == 0 && ::geteuid() == 0) continue;
    }
    TempDir dir;
    // The log begins long before the day, and before the days a new
    // history is filled with: the order puts bad.log first and would read
    // nothing of it.
    WriteFile("logs/mutil.log", CrLf({"------------------ MUTIL v1.12 A48 Sun, Jan 01 2017"}) + kDay1);
    c.plant();
    if (c.as_another_user) ::chmod(dir.path().c_str(), 0777);
    RunResult run = RunVeskarune(dir.path(), {"--log", "bad.log", "--log", "logs/mutil.log", "--json", "day.json",
                                              "--history", "h.db", "0", "My", "BBS"},
                                 options);
    ::chmod(dir.path().c_str(), 0700);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_TRUE(std::regex_match(run.out, std::regex("File Error - Please Check File EInOutError/.+\r\n" +
                                                     std::regex_replace(Summary(1, 1, 0, 0), std::regex("\n"), "\n"))))
        << run.out;
    EXPECT_TRUE(std::regex_match(run.err, std::regex("veskarune: bad.log: " + c.reason +
                                                     "\r\nHistory: cannot record h.db: the figures are not complete .*\r\n")))
        << run.err;
    EXPECT_NE(ReadFile("day.json").find("\"complete\": false"), std::string::npos);
    EXPECT_FALSE(FileExists("h.db"));
  }
  // A rotated log that is no file is told too, not passed over.
  TempDir dir;
  WriteFile("logs/mutil.log", CrLf({"------------------ MUTIL v1.12 A48 Sun, Jan 01 2017"}) + kDay1);
  std::filesystem::create_directory("logs/mutil.log.1");
  RunResult run = RunVeskarune(dir.path(), {"--rotated", "0", "My", "BBS"});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err, "veskarune: logs/mutil.log.1: that is a folder\r\n");
}

// The log as the mail utility leaves it: held open while it writes, or
// made anew only at its next run after logrotate moved it.
TEST(Logs, TheLogHeldOrNotYetMadeAgain) {
  // Held: the fatal report, then advice to wait rather than to move.
  {
    VK_NOT_FOR_THE_WINDOWS_PROGRAM("the log is held with a Linux lock (flock), which wine does not show a Windows program");
    TempDir dir;
    WriteFile("logs/mutil.log", kDay1);
    const int fd = ::open("logs/mutil.log", O_RDWR);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    RunResult run = RunVeskarune(dir.path(), kMyBbs);
    ::close(fd);
    EXPECT_EQ(run.exit_status, 217);
    EXPECT_EQ(run.out, "File Error - Please Check File EInOutError/Access denied\r\n");
    EXPECT_TRUE(run.err.ends_with("veskarune: the log logs/mutil.log could not be opened: another program holds it "
                                  "open for writing (the mail utility at work?); run veskarune again once it has "
                                  "finished\r\n"))
        << run.err;
  }
  // With --rotated, a log missing beside its rotated logs is read as empty;
  // one that is there but cannot be read is no log yet to be made, and
  // fails as the log does.
  struct Case {
    const char* what;
    std::function<void()> plant;  // makes logs/mutil.log, or leaves it missing
    int exit_status;
    std::string out;
    std::string err;  // a pattern
  };
  const Case cases[] = {
      {"missing", [] {}, 0, Summary(2, 1, 0, 1),
       "veskarune: logs/mutil.log is missing: read as empty beside its rotated logs\r\n"},
      {"a FIFO", [] { ::mkfifo("logs/mutil.log", 0644); }, 217,
       "File Error - Please Check File EInOutError/Access denied\r\n",
       "veskarune: logs/mutil.log: not a plain file .*\r\n(.*\r\n)*EInOutError: File not open\r\n(.*\r\n)*"
       "veskarune: the log logs/mutil.log could not be opened .*\r\n"},
      {"a folder", [] { std::filesystem::create_directory("logs/mutil.log"); }, 217,
       "File Error - Please Check File EInOutError/Access denied\r\n",
       "veskarune: logs/mutil.log: that is a folder\r\n(.*\r\n)*EInOutError: File not open\r\n(.*\r\n)*"
       "veskarune: the log logs/mutil.log could not be opened .*\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFile("logs/mutil.log.1", kDay1 + kDay2);
    c.plant();
    RunResult run = RunVeskarune(dir.path(), {"--rotated", "0", "My", "BBS"});
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, c.exit_status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_TRUE(std::regex_match(run.err, std::regex(WithTheLogNameOfTheProgram(c.err, true)))) << run.err;
  }
}

// A line of any length costs bounded memory, in the log and in a rotated
// log read for the days a history lacks: a hole of zeros that a crash
// left in a plain log, a line that never ends in a small compressed one.
// The run takes less memory than either line; every line around them is
// counted in its day.
TEST(Logs, ALineOfAnyLengthCostsBoundedMemory) {
  const std::string day = "------------------ MUTIL v1.12 A48 Tue, Feb 28 2017";
  struct Case {
    const char* what;
    std::function<void()> plant;
  };
  const Case cases[] = {
      {"a hole in a plain rotated log",
       [&] {
         WriteFile("logs/mutil.log.1", CrLf({day, ImportLine("OLD")}));
         std::filesystem::resize_file("logs/mutil.log.1", (uint64_t{1} << 30) + 100);  // sparse: no disk taken
         std::ofstream(std::string("logs/mutil.log.1"), std::ios::app | std::ios::binary)
             << "\r\n" << ImportLine("AFTER") << "\r\n";
       }},
      {"a line that never ends in a compressed rotated log",
       [&] {
         WriteGzipped("logs/mutil.log.1.gz", {{CrLf({day, ImportLine("OLD")}) + "+ 2017.02.28 23:59:00 "},
                                              {std::string(64, 'x'), (uint64_t{600} << 20) / 64},
                                              {"\r\n" + ImportLine("AFTER") + "\r\n"}});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    c.plant();
    WriteFile("logs/mutil.log", kDay1);
    RunOptions options;
    // Wine takes more address space than this to start: the Windows
    // program's run is bound as every run is, and folds the same way.
    if (!TestingWindowsProgram()) options.memory_limit = 512LL << 20;
    RunResult run = RunVeskarune(dir.path(), {"--rotated", "--history", "h.db", "0", "My", "BBS"}, options);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.out, Summary(1, 1, 0, 0));
    EXPECT_EQ(Sqlite("h.db", "SELECT date, echo, incoming FROM echo_days WHERE date < '2017-03-01' ORDER BY echo"),
              "2017-02-28|AFTER|1\n2017-02-28|OLD|1\n");
  }
}

// Many rotated logs are read one at a time, each opened at its turn: a
// thousand, each a session of the day, fit in few descriptors.
TEST(Logs, ManyRotatedLogsAreOpenedOneAtATime) {
  TempDir dir;
  for (int k = 1; k <= 1000; ++k) {
    WriteFile("logs/mutil.log." + std::to_string(k), CrLf({kSessionStart, ImportLine("OLD")}));
  }
  WriteFile("logs/mutil.log", kDay1);
  RunOptions options;
  options.open_files_limit = 64;
  RunResult run = RunVeskarune(dir.path(), {"--rotated", "0", "My", "BBS"}, options);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out, Summary(1001, 1, 0, 0));
  EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace vk::test
