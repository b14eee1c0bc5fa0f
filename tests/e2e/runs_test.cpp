// Whole runs of the built binary on small logs, with reports checked by
// hand against the row layouts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "e2e_util.h"
#include "level_util.h"
#include "simd/level.h"

namespace vk::test {
namespace {

TEST(Run, DayWithoutASessionGivesHeadingAndZeroTotals) {
  TempDir dir;
  WriteFile("logs/mutil.log", CrLf({kOtherDayStart, ImportLine("GENERAL"), ExportLine("GENERAL")}));
  RunResult run = RunVeskarune(dir.path(), kMyBbs);
  // Nothing counted is not a quiet day: the report is as it always was,
  // and the status and one line say it is not to be posted.
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(ReadFile("countech.rpt"),
            Report({}, "Totals:                                        0               0          0"));
  EXPECT_EQ(run.out, Summary(0, 0, 0, 0));
  EXPECT_EQ(run.err, WithTheLogNameOfTheProgram("veskarune: no session began on \"Mar 01 2017\" in logs/mutil.log: "
                                                "their sessions run from Feb 28 2017 to Feb 28 2017; nothing was "
                                                "counted\r\n"));
  EXPECT_EQ(FilesBelow("."), kReportAndLog);
}

TEST(Run, NamesOfFortyAndFortyOneCharacters) {
  TempDir dir;
  const std::string a40(40, 'A'), b41(41, 'B');
  WriteFile("logs/mutil.log", CrLf({kSessionStart, ImportLine(a40), ImportLine(a40), ImportLine(b41),
                                    ExportLine(a40), ExportLine(b41), DupeLine(b41)}));
  RunResult run = RunVeskarune(dir.path(), kMyBbs);
  EXPECT_EQ(run.exit_status, 0);
  // Forty fills the name field exactly; forty-one passes every step whole.
  EXPECT_EQ(ReadFile("countech.rpt"),
            Report({a40 + " :    2   66.667%    1   50.000%",
                    b41 + " :" + std::string(45, ' ') + "1",
                    b41 + " :" + std::string(29, ' ') + "1   50.000%",
                    b41 + " :       1   33.333%"},
                   "Totals:                                        3               2          1"));
  EXPECT_EQ(FilesBelow("."), kReportAndLog);
}

TEST(Run, CountsBeyondTheReportFieldsKeepEveryDigit) {
  TempDir dir;
  std::string log = kSessionStart + "\r\n";
  for (int i = 0; i < 123456; ++i) log += ImportLine("BIG") + "\r\n";
  for (int i = 0; i < 234567; ++i) log += ExportLine("BIG") + "\r\n";
  for (int i = 0; i < 12345; ++i) log += DupeLine("BIG") + "\r\n";
  log += ImportLine("TINY") + "\r\n";
  WriteFile("logs/mutil.log", log);
  RunResult run = RunVeskarune(dir.path(), kMyBbs);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(ReadFile("countech.rpt"),
            Report({"BIG..................................... :123456   99.999%234567  100.000%12345",
                    "TINY.................................... :    1    0.001%    0    0.000%"},
                   "Totals:                                   123457          234567      12345"));
  EXPECT_EQ(run.out, Summary(123457, 234567, 0, 12345));
}

TEST(Run, AReportedFileFailureEndsWithStatusOne) {
  TempDir dir;
  WriteFile("logs/mutil.log", CrLf({kSessionStart, ImportLine("A"), DupeLine("A")}));
  std::filesystem::create_directory("logread1.txt");  // the sorted incoming names cannot be written
  RunResult run = RunVeskarune(dir.path(), kMyBbs);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.out, "File Error - Please Check File EInOutError/Access denied\r\n" + Summary(1, 0, 0, 1));
  EXPECT_EQ(run.err,
            "Line sort: cannot create logread1.txt: Access denied\r\n"
            "veskarune: logread1.txt: that is a folder\r\n"
            "Line sort: cannot read logread.rpt: File not found\r\n");
  EXPECT_EQ(FilesBelow("."), (std::vector<std::string>{"countech.rpt", "logread1.txt/", "logs/", "logs/mutil.log"}));
}

// The user's regional settings reach the run: the month names make the
// heading (the day is found by the log's English names all the same), the
// date pattern and the hours the footer. Before 10 o'clock the hour has a
// leading zero where the locale's time format has one (%H, %I) and none
// where it has none (%k, %l).
TEST(Run, RegionalSettingsInTheHeadingAndFooter) {
  VK_NOT_FOR_THE_WINDOWS_PROGRAM("its dates and month names follow the Windows user's regional settings, which LC_ALL does not change");
  struct Case {
    const char* locale;
    const char* period;
    const char* generated;
  };
  const Case cases[] = {
      {"en_GB", "Mar 01 2017 to Mar 01 2017", "01/03/17 09:30:00"},    // day first, %T
      {"en_US", "Mar 01 2017 to Mar 01 2017", "03/01/2017 09:30:00"},  // four-digit year, %r: %I
      {"de_DE", "M\xC3\xA4r 01 2017 to M\xC3\xA4r 01 2017", "01.03.2017 09:30:00"},
      {"nl_NL", "mrt 01 2017 to mrt 01 2017", "01-03-17 09:30:00"},
      {"bg_BG", "\xD0\xBC\xD0\xB0\xD1\x80 01 2017 to \xD0\xBC\xD0\xB0\xD1\x80 01 2017", "1.03.2017 9:30:00"},  // %k
      {"om_ET", "Bit 01 2017 to Bit 01 2017", "01/03/2017 9:30:00"},  // %l
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    RunOptions options;
    if (!UnderLocale(c.locale, options)) continue;
    TempDir dir;
    WriteFile("logs/mutil.log", CrLf({kSessionStart, ImportLine("A")}));
    options.now = "2017-03-01 09:30:00";
    RunResult run = RunVeskarune(dir.path(), kMyBbs, options);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.out, Summary(1, 0, 0, 0));
    const std::string report = ReadFile("countech.rpt");
    EXPECT_NE(report.find(c.period), std::string::npos) << report;
    EXPECT_NE(report.find(std::string("\r\nReport generated: ") + c.generated + "\r\n"), std::string::npos) << report;
  }
}

// The sample BBS directory of the README, its report checked by hand against
// an independent count of the same log, at each processor level the
// program runs here.
TEST(Run, SampleBbsDirectory) {
  for (SimdLevel level : LevelsOfTheProgram()) {
    SCOPED_TRACE(LevelName(level));
    TempDir dir;
    std::filesystem::copy(VESKARUNE_SOURCE_DIR "/examples/bbs", dir.path(), std::filesystem::copy_options::recursive);
    RunOptions options;
    options.now = "2026-12-12 09:30:00";
    options.env = {{kLevelVariable, std::string(LevelName(level))}};
    RunResult run = RunVeskarune(dir.path(), {"3", "Quiet", "Harbour", "BBS"}, options);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(ReadFile("countech.rpt"), ReadFile(VESKARUNE_SOURCE_DIR "/tests/e2e/sample/countech.rpt"));
    EXPECT_EQ(run.out, ReadFile(VESKARUNE_SOURCE_DIR "/tests/e2e/sample/stdout"));
    EXPECT_EQ(FilesBelow("."), kReportAndLog);
  }
}

// A log's lines may end in LF or in a CR alone as well as in CR LF, and the
// report and the CSV are the same, at each processor level the program
// runs here (the plain one alone where it is built for another processor):
// every name ends at its line's end, the last line's too, and no row goes
// without a name. Each kind of counted line comes last in one of the logs.
TEST(Run, EveryKindOfLineEndGivesTheSameReport) {
  const std::vector<std::vector<std::string>> logs = {
      {kSessionStart, ExportLine("A"), DupeLine("B"), ImportLine("A")},
      {kSessionStart, ImportLine("A"), DupeLine("B"), ExportLine("A")},
      {kSessionStart, ImportLine("A"), ExportLine("A"), DupeLine("B")},
  };
  const std::string report = Report({"A....................................... :    1  100.000%    1  100.000%",
                                     "B....................................... :" + std::string(42, ' ') + "1"},
                                    "Totals:                                        1               1          1");
  for (SimdLevel level : LevelsOfTheProgram()) {
    SCOPED_TRACE(LevelName(level));
    RunOptions options;
    options.env = {{kLevelVariable, std::string(LevelName(level))}};
    for (const char* end : {"\r\n", "\n", "\r"}) {
      SCOPED_TRACE(testing::PrintToString(end));
      for (const std::vector<std::string>& lines : logs) {
        SCOPED_TRACE(lines.back());
        TempDir dir;
        std::string log;
        for (const std::string& line : lines) log += line + end;
        WriteFile("logs/mutil.log", log);
        RunResult run = RunVeskarune(dir.path(), {"--csv", "day.csv", "0", "My", "BBS"}, options);
        EXPECT_EQ(run.exit_status, 0) << run.err;
        EXPECT_EQ(run.out, Summary(1, 1, 0, 1));
        EXPECT_EQ(ReadFile("countech.rpt"), report);
        EXPECT_EQ(ReadFile("day.csv"), CrLf({"echo,incoming,outgoing,duplicates", "A,1,1,0", "B,0,0,1"}));
      }
    }
  }
}

}  // namespace
}  // namespace vk::test
