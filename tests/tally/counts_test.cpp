#include <gtest/gtest.h>

#include "run/command_line.h"
#include "tally/tally.h"
#include "test_util.h"

namespace vk {
namespace {

using test::CrLf;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

std::string In(const std::string& name, int64_t count, const char* share) {
  return NameField(name) + " :" + " " + RightAligned(count, 7) + " " + share + "%";
}
std::string Out(const std::string& name, int64_t count, const char* share) {
  return NameField(name) + " :" + " " + RightAligned(count, 29) + " " + share + "%";
}
std::string Dup(const std::string& name, int64_t count) {
  return NameField(name) + " :" + " " + RightAligned(count, 45);
}

class CountsTest : public testing::Test {
 protected:
  void SetUp() override {
    run_.args = {"0"};
    SETUP(run_);
    run_.console = std::tmpfile();
  }
  void TearDown() override { std::fclose(run_.console); }
  std::string Console() {
    std::string text(4096, '\0');
    std::rewind(run_.console);
    text.resize(std::fread(text.data(), 1, text.size(), run_.console));
    return text;
  }
  TempDir dir_;
  RunState run_;
};

TEST_F(CountsTest, OneRowPerRunOfEqualNamesWithItsShare) {
  WriteFile("logread1.txt", CrLf({"A", "A", "B"}));
  WriteFile("logreado2.txt", CrLf({"X"}));
  run_.IMSG = 3;
  run_.OMSG = 1;
  COUNTMSGS(run_);
  EXPECT_EQ(ReadFile("logread.rpt"), CrLf({In("A", 2, "  66.667"), In("B", 1, "  33.333"),
                                           Out("X", 1, " 100.000")}));
  EXPECT_EQ(Console(), "");
  EXPECT_FALSE(run_.damaged);
}

TEST_F(CountsTest, EmptyListsAndLeadingEmptyNames) {
  // Two empty names lead the incoming list: the row without a name field.
  WriteFile("logread1.txt", CrLf({"", "", "A"}));
  WriteFile("logreado2.txt", "");
  run_.IMSG = 3;
  run_.OMSG = 0;  // an empty list divides by nothing
  COUNTMSGS(run_);
  EXPECT_EQ(ReadFile("logread.rpt"),
            CrLf({"       2   66.667%", In("A", 1, "  33.333"), Out("", 0, "   0.000")}));
}

TEST_F(CountsTest, DuplicateRowsAppendedWithAnEmptyLineAndEmptyNamesSkipped) {
  WriteFile("echocount.rpt", CrLf({"merged"}));
  WriteFile("logreadp1.rpt", CrLf({"", "GENERAL", "", "GENERAL", "TESTS"}));
  COUNTDUPES(run_);
  EXPECT_EQ(ReadFile("echocount.rpt"), CrLf({"merged", Dup("GENERAL", 2), Dup("TESTS", 1), ""}));

  WriteFile("logreadp1.rpt", "");
  WriteFile("echocount.rpt", "");
  COUNTDUPES(run_);
  EXPECT_EQ(ReadFile("echocount.rpt"), CrLf({Dup("", 0), ""}));
}

TEST_F(CountsTest, FailuresAreReportedInTheirOwnFormsAndTheRunGoesOn) {
  WriteFile("logreado2.txt", "");
  COUNTMSGS(run_);  // no sorted incoming list
  WriteFile("logreadp1.rpt", CrLf({"A"}));
  COUNTDUPES(run_);  // nothing to append to
  EXPECT_EQ(Console(),
            "File Error - Please Check File EInOutError/File not found\r\n"
            "File handling error occurred. Details: File not found\r\n");
  EXPECT_FALSE(test::FileExists("echocount.rpt"));
  EXPECT_TRUE(run_.damaged);
}

TEST_F(CountsTest, BlankFiltersDropOnlyEmptyLines) {
  WriteFile("logreado1.txt", CrLf({"", "", " ", "A"}));
  CLEARBLANK(run_);
  EXPECT_EQ(ReadFile("logreado2.txt"), CrLf({" ", "A"}));
  WriteFile("echocwd.rpt", CrLf({"", "", ""}));
  CLEARBLANKS(run_);
  EXPECT_EQ(ReadFile("logreado2.txt"), "");
  ::unlink("echocwd.rpt");
  CLEARBLANKS(run_);
  EXPECT_EQ(Console(), "File Error - Please Check File EInOutError/File not found\r\n");
}

}  // namespace
}  // namespace vk
