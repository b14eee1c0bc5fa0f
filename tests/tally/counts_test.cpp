/*
 * Runs the tally passes on small hand-written lists in the fixture's fresh working directory and
 * compares the report files byte for byte. Totals that the passes divide by are set directly in
 * the run state, so each case controls its own shares. Failures are checked through the captured
 * console text and the run's completion flag.
 */
#include <gtest/gtest.h>

#include "step_test.h"
#include "tally/row_builders.h"
#include "tally/tally.h"

namespace vk {
namespace {

using test::CrLf;
using test::DupRow;
using test::InRow;
using test::OutRow;
using test::ReadFile;
using test::WriteFile;

using CountsTest = test::StepTest;

TEST_F(CountsTest, OneRowPerRunOfEqualNamesWithItsShare) {
  WriteFile("logread1.txt", CrLf({"A", "A", "B"}));
  WriteFile("logreado2.txt", CrLf({"X"}));
  // These totals are the divisors of the shares: 2 of 3 incoming gives 66.667, and 1 of 1 outgoing
  // gives 100.000.
  run_.counts.incoming = 3;
  run_.counts.outgoing = 1;
  CountMessages(run_);
  EXPECT_EQ(ReadFile("logread.rpt"), CrLf({InRow("A", 2, "  66.667"), InRow("B", 1, "  33.333"),
                                           OutRow("X", 1, " 100.000")}));
  EXPECT_EQ(Console(), "");
  EXPECT_TRUE(run_.complete);
}

TEST_F(CountsTest, EmptyListsAndLeadingEmptyNames) {
  // Two empty names lead the incoming list: the row without a name field.
  WriteFile("logread1.txt", CrLf({"", "", "A"}));
  WriteFile("logreado2.txt", "");
  run_.counts.incoming = 3;
  run_.counts.outgoing = 0;  // an empty list divides by nothing
  CountMessages(run_);
  // The literal is what InRow puts after the name and colon. The empty outgoing list still yields
  // one row, with a blank name and zero count.
  EXPECT_EQ(ReadFile("logread.rpt"),
            CrLf({"       2   66.667%", InRow("A", 1, "  33.333"), OutRow("", 0, "   0.000")}));
}

TEST_F(CountsTest, DuplicateRowsAppendedWithAnEmptyLineAndEmptyNamesSkipped) {
  WriteFile("echocount.rpt", CrLf({"merged"}));
  // The empty line between the two GENERAL entries must not split their run, so they count as 2.
  WriteFile("logreadp1.rpt", CrLf({"", "GENERAL", "", "GENERAL", "TESTS"}));
  CountDuplicates(run_);
  EXPECT_EQ(ReadFile("echocount.rpt"), CrLf({"merged", DupRow("GENERAL", 2), DupRow("TESTS", 1), ""}));

  WriteFile("logreadp1.rpt", "");
  WriteFile("echocount.rpt", "");
  CountDuplicates(run_);
  EXPECT_EQ(ReadFile("echocount.rpt"), CrLf({DupRow("", 0), ""}));
}

TEST_F(CountsTest, FailuresAreReportedInTheirOwnFormsAndTheRunGoesOn) {
  WriteFile("logreado2.txt", "");
  CountMessages(run_);  // no sorted incoming list
  EXPECT_FALSE(run_.complete);
  run_.complete = true;  // each pass must mark the run on its own
  WriteFile("logreadp1.rpt", CrLf({"A"}));
  CountDuplicates(run_);  // nothing to append to
  EXPECT_FALSE(run_.complete);
  // The console accumulates over both passes, so one message from each is expected, in call order.
  EXPECT_EQ(Console(),
            "File Error - Please Check File EInOutError/File not found\r\n"
            "File handling error occurred. Details: File not found\r\n");
  EXPECT_FALSE(test::FileExists("echocount.rpt"));
}

TEST_F(CountsTest, BlankFiltersDropOnlyEmptyLines) {
  WriteFile("logreado1.txt", CrLf({"", "", " ", "A"}));
  DropBlankOutgoingNames(run_);
  EXPECT_EQ(ReadFile("logreado2.txt"), CrLf({" ", "A"}));
  WriteFile("echocwd.rpt", CrLf({"", "", ""}));
  DropBlankMergedRows(run_);
  // The file held two lines from the filter above, so empty content shows they were replaced.
  EXPECT_EQ(ReadFile("logreado2.txt"), "");
  ::unlink("echocwd.rpt");
  DropBlankMergedRows(run_);
  EXPECT_EQ(Console(), "File Error - Please Check File EInOutError/File not found\r\n");
}

}  // namespace
}  // namespace vk
