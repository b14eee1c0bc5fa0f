/*
 * Checks the two merges that bring the rows of one echo together on one line. MergeOutgoingRows
 * joins an outgoing row to the incoming row after it, and MergeDuplicateRows joins a duplicate
 * count to a row that has incoming figures. In both, the row that leads must stand directly before
 * its partner, so the order of the input rows decides the result. The fixture writes the rows to
 * the input file, runs one merge and returns the output text.
 */
#include <gtest/gtest.h>

#include "run/setup.h"
#include "tally/row_builders.h"
#include "tally/tally.h"
#include "test_util.h"

namespace vk {
namespace {

using test::CrLf;
using test::DupRow;
using test::InRow;
using test::OutRow;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Shares are given as text already padded to eight characters; the two differ so that a swap of
// outgoing and incoming figures would show.
const char* const kPct = "  60.000";
const char* const kPctIn = "  62.500";

class MergeTest : public testing::Test {
 protected:
  // The merges work on the files held in the run state, so StartRun must bind the names before a
  // test calls them.
  void SetUp() override {
    run_.args = {"0"};
    StartRun(run_);
  }
  // Overwrites the input on each call, so one test can try many row lists in turn without rows of
  // an earlier case remaining.
  std::string Combine(const std::vector<std::string>& rows) {
    WriteFile("echocnt.rpt", CrLf(rows));
    MergeOutgoingRows(run_);
    return ReadFile("echocount.rpt");
  }
  // Same pattern for the duplicate merge, which has its own input and output files.
  std::string CombineDupes(const std::vector<std::string>& rows) {
    WriteFile("logreado2.txt", CrLf(rows));
    MergeDuplicateRows(run_);
    return ReadFile("echocomb.rpt");
  }
  TempDir dir_;
  RunState run_;
};

TEST_F(MergeTest, OutgoingLeadersJoinTheirIncomingPartner) {
  const std::string a_in = InRow("A", 5, kPctIn), b_in = InRow("B", 5, kPctIn);
  EXPECT_EQ(Combine({OutRow("A", 3, kPct), a_in}),
            CrLf({"A....................................... :       5   62.500%    3   60.000%"}));
  // A is followed by another leader, not by a partner, so it is written alone with its incoming
  // columns blank; B then leads and joins its incoming row.
  EXPECT_EQ(Combine({OutRow("A", 3, kPct), OutRow("B", 3, kPct), b_in}),
            CrLf({"A....................................... :                      3   60.000%",
                  b_in + "    3   60.000%"}));
  EXPECT_EQ(Combine({a_in, OutRow("A", 3, kPct)}),  // a row before a leader is never joined
            CrLf({a_in, "A....................................... :                      3   60.000%"}));
  EXPECT_EQ(Combine({OutRow("A", 3, kPct)}),
            CrLf({"A....................................... :                      3   60.000%"}));
  // Letter case: the merged row is spelled as its partner.
  EXPECT_EQ(Combine({OutRow("General", 3, kPct), InRow("GENERAL", 5, kPctIn)}),
            CrLf({InRow("GENERAL", 5, kPctIn) + "    3   60.000%"}));
  // Names of 40 characters that differ only in the last one are two echoes.
  const std::string x40 = std::string(39, 'N') + "X", y40 = std::string(39, 'N') + "Y";
  // The names agree in 39 characters, so a comparison that stopped one short would join them
  // wrongly.
  EXPECT_EQ(Combine({OutRow(x40, 3, kPct), InRow(y40, 5, kPctIn)}),
            CrLf({x40 + " :                      3   60.000%", InRow(y40, 5, kPctIn)}));
  EXPECT_EQ(CombineDupes({DupRow(x40, 2), InRow(y40, 5, kPctIn)}), CrLf({DupRow(x40, 2), InRow(y40, 5, kPctIn)}));
  // No rows in gives an empty file, not an empty row.
  EXPECT_EQ(Combine({}), "");
}

TEST_F(MergeTest, DuplicateLeadersJoinIncomingAndInOutRows) {
  const std::string in_out = InRow("A", 5, kPctIn) + "    3   60.000%";
  EXPECT_EQ(CombineDupes({DupRow("A", 2), in_out}), CrLf({in_out + "   2"}));
  // Without outgoing figures, blanks fill their columns so that the duplicate count still lines up
  // with that of a full row.
  EXPECT_EQ(CombineDupes({DupRow("A", 2), InRow("A", 5, kPctIn)}),
            CrLf({InRow("A", 5, kPctIn) + "                  2"}));
  const std::string out_only = "A....................................... :                      3   60.000%";
  // A row with outgoing figures alone is no partner: both rows pass through separately.
  EXPECT_EQ(CombineDupes({DupRow("A", 2), out_only}), CrLf({DupRow("A", 2), out_only}));
  // A finds another duplicate row behind it and is written as it was; B becomes the new leader and
  // joins.
  EXPECT_EQ(CombineDupes({DupRow("A", 2), DupRow("B", 1), InRow("B", 5, kPctIn)}),
            CrLf({DupRow("A", 2), InRow("B", 5, kPctIn) + "                  1"}));
}

TEST_F(MergeTest, WideCountsKeepEveryDigit) {
  // Rows whose counts fit stay as laid out; wider counts widen the row.
  EXPECT_EQ(Combine({OutRow("A", 99999, kPct), InRow("A", 5, kPctIn)}),
            CrLf({InRow("A", 5, kPctIn) + "99999   60.000%"}));
  EXPECT_EQ(Combine({OutRow("A", 1234567, kPct), InRow("A", 5, kPctIn)}),
            CrLf({InRow("A", 5, kPctIn) + "1234567   60.000%"}));
  const std::string in_out = InRow("A", 5, kPctIn) + "    3   60.000%";
  // The duplicate count has four columns: 9999 fills them and 123456 runs two further, with no
  // digit cut.
  EXPECT_EQ(CombineDupes({DupRow("A", 9999), in_out}), CrLf({in_out + "9999"}));
  EXPECT_EQ(CombineDupes({DupRow("A", 123456), in_out}), CrLf({in_out + "123456"}));
  // An incoming count of more than 7 digits is still a partner.
  const std::string wide_in = InRow("A", 123456789, kPctIn);
  EXPECT_EQ(Combine({OutRow("A", 3, kPct), wide_in}), CrLf({wide_in + "    3   60.000%"}));
  EXPECT_EQ(CombineDupes({DupRow("A", 2), wide_in}), CrLf({wide_in + "                  2"}));
}

// With names of 62 characters, longer than the 40-column name field, equal names are not joined:
// leader and follower come out as two rows, exactly as they went in.
TEST_F(MergeTest, LongNamesPassUnchanged) {
  const std::string name(62, 'L');
  const std::string out = OutRow(name, 3, kPct), in = InRow(name, 5, kPctIn), dup = DupRow(name, 2);
  EXPECT_EQ(Combine({out, in}), CrLf({out, in}));
  EXPECT_EQ(CombineDupes({dup, in}), CrLf({dup, in}));
}

// No input was written here, so both merges throw, unlike the counting passes, which report a
// missing file and return.
TEST_F(MergeTest, MissingInputIsFatal) {
  EXPECT_THROW(MergeOutgoingRows(run_), FileFailure);
  EXPECT_THROW(MergeDuplicateRows(run_), FileFailure);
}

}  // namespace
}  // namespace vk
