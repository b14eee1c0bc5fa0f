#include "logscan/logscan.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "step_test.h"

namespace vk {
namespace {

using test::CrLf;
using test::ReadFile;
using test::WriteFile;

TEST(TargetDateText, DaysBackFromToday) {
  Regional english = Regional::English();
  EXPECT_EQ(TargetDateText(english, {2017, 3, 1}, 0), "Mar 01 2017");
  EXPECT_EQ(TargetDateText(english, {2017, 3, 1}, 1), "Feb 28 2017");
  EXPECT_EQ(TargetDateText(english, {2016, 3, 1}, 1), "Feb 29 2016");
  EXPECT_EQ(TargetDateText(english, {2016, 12, 31}, -1), "Jan 01 2017");
  EXPECT_EQ(TargetDateText(english, {2017, 3, 1}, INT32_MIN), "Dec 31 9999");  // clamped
  EXPECT_EQ(TargetDateText(english, {9999, 12, 31}, -1), "Dec 31 9999");
  EXPECT_EQ(TargetDateText(english, {1, 1, 2}, 1), "Jan 01 0001");
}

TEST(TargetDateText, BeforeYearOneCannotMatchALogLine) {
  Regional english = Regional::English();
  for (int32_t days : {1, 1000, INT32_MAX}) {
    std::string text = TargetDateText(english, {1, 1, 1}, days);
    EXPECT_GT(text.size(), 11u) << text;
  }
  EXPECT_EQ(TargetDateText(english, {1, 1, 1}, 1), "Dec 31 -0001");
  Regional short_names = english;
  for (auto& m : short_names.short_months) m = "M";
  EXPECT_GT(TargetDateText(short_names, {1, 1, 1}, 1).size(), 11u);
}

TEST(IsSessionStart, ComparesElevenCharactersAtColumn41) {
  const std::string start = "------------------ MUTIL v1.12 A48 Wed, Mar 01 2017";
  EXPECT_TRUE(IsSessionStart(start, "Mar 01 2017"));
  EXPECT_TRUE(IsSessionStart(start + " trailing", "Mar 01 2017"));
  EXPECT_FALSE(IsSessionStart(start, "Feb 28 2017"));
  EXPECT_FALSE(IsSessionStart(start.substr(0, 50), "Mar 01 2017"));  // too short
  EXPECT_FALSE(IsSessionStart("------------------ MUTILv1.12 A48 Wed, Mar 01 2017", "Mar 01 2017"));
}

TEST(ScanLine, ExtractsNamesAndMarkers) {
  struct Case {
    const char* line;
    bool import, import_named;
    const char* import_name;
    bool exported;
    const char* export_name;
    bool duplicate;
    const char* duplicate_name;
    bool unknown;
  };
  const Case cases[] = {
      {"+ 2017.03.01 10:00:02 Import #12 to GENERAL", true, true, "GENERAL", false, "", false, "", false},
      {"+ 2017.03.01 10:00:02 Import #12 to GENERAL extra", true, true, "GENERAL", false, "", false, "", false},
      {"+ 2017.03.01 10:00:02 Import #9 into nowhere", true, false, "", false, "", false, "", false},
      {"+ 2017.03.01 10:00:02 Import #1 to ", true, true, "", false, "", false, "", false},
      {"+ 2017.03.01 10:00:02 Import #12 to  FSX_GEN", true, true, "", false, "", false, "", false},
      // The name follows the first " to ", not a word that ends in "to".
      {"+ Auto Import #3 to PLUTO_ECHO", true, true, "PLUTO_ECHO", false, "", false, "", false},
      {"+ 2017.03.01 10:00:03 Export GENERAL #3 to 21:1/100", false, false, "", true, "GENERAL", false, "", false},
      {"+ x Export ", false, false, "", true, "", false, "", false},
      {"+ 2017.03.01 10:00:04 Duplicate message found in TESTS", false, false, "", false, "", true, "TESTS", false},
      {"+ 2017.03.01 10:00:04 Duplicate message found in ", false, false, "", false, "", true, "", false},
      // The duplicate name follows the marker itself, not an earlier " in ".
      {"+ Scan in area Duplicate message found in X", false, false, "", false, "", true, "X", false},
      {"+ 2017.03.01 10:00:05 Unknown inbound file 0000FFFE.PKT", false, false, "", false, "", false, "", true},
      {"+ Export A Import #1 to B", true, true, "B", true, "A", false, "", false},
      {"+ import #1 to lowercase", false, false, "", false, "", false, "", false},
  };
  for (const Case& c : cases) {
    LineFindings f = ScanLine(c.line);
    EXPECT_EQ(f.import, c.import) << c.line;
    EXPECT_EQ(f.import_named, c.import_named) << c.line;
    EXPECT_EQ(f.import_name, c.import_name) << c.line;
    EXPECT_EQ(f.exported, c.exported) << c.line;
    EXPECT_EQ(f.export_name, c.export_name) << c.line;
    EXPECT_EQ(f.duplicate, c.duplicate) << c.line;
    EXPECT_EQ(f.duplicate_name, c.duplicate_name) << c.line;
    EXPECT_EQ(f.unknown_file, c.unknown) << c.line;
  }
}

class LogReadTest : public test::StepTest {
 protected:
  void SetUp() override {
    StepTest::SetUp();
    run_.LOGDATE = "Mar 01 2017";
  }
};

TEST_F(LogReadTest, ScansFromTheFirstTargetSessionToTheEnd) {
  WriteFile("logs/mutil.log",
            "+ before Import #1 to EARLY\n"
            "------------------ MUTIL v1.12 A48 Wed, Mar 01 2017\r\n"
            "+ Import #1 to A\r"
            "------------------ MUTIL v1.12 A48 Tue, Feb 28 2017\r\n"  // an older day: still counted
            "+ Export B #1 to 1:2/3\r\n"
            "------------------ MUTIL v1.12 A48 Wed, Mar 01 2017\r\n"  // a second start changes nothing
            "+ Duplicate message found in C\r\n"
            "+ Unknown inbound file X\r\n"
            "+ Import #2 to A\x1a"
            "+ Import #3 to AFTER_THE_END_MARK\r\n");
  LOGREAD(run_);
  EXPECT_TRUE(run_.BOOL);
  EXPECT_EQ(run_.IMSG, 2);
  EXPECT_EQ(run_.OMSG, 1);
  EXPECT_EQ(run_.COUNTD, 1);
  EXPECT_EQ(run_.UNK, 1);
  EXPECT_EQ(ReadFile("logread.txt"), CrLf({"A", "A"}));
  EXPECT_EQ(ReadFile("logreado.txt"), CrLf({"B"}));
  EXPECT_EQ(ReadFile("logreaddp.txt"), CrLf({"C"}));
  EXPECT_EQ(Console(), "");
}

TEST_F(LogReadTest, NoSessionOfTheDayGivesEmptyListsAndZeroCounts) {
  WriteFile("logs/mutil.log", "------------------ MUTIL v1.12 A48 Tue, Feb 28 2017\r\n+ Import #1 to A\r\n");
  LOGREAD(run_);
  EXPECT_FALSE(run_.BOOL);
  EXPECT_EQ(run_.IMSG + run_.OMSG + run_.COUNTD + run_.UNK, 0);
  EXPECT_EQ(ReadFile("logread.txt"), "");
  EXPECT_EQ(ReadFile("logreaddp.txt"), "");
}

TEST_F(LogReadTest, MissingLogIsReportedThenClosingItIsFatal) {
  std::filesystem::create_directory("logs");
  try {
    LOGREAD(run_);
    FAIL() << "no fatal error";
  } catch (const FileFailure& failure) {
    EXPECT_STREQ(failure.what(), "File not open");
  }
  EXPECT_EQ(Console(), "File Error - Please Check File EInOutError/File not found\r\n");
  EXPECT_FALSE(test::FileExists("logread.txt"));
}

}  // namespace
}  // namespace vk
