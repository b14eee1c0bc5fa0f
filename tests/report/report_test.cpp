/*
 * Checks how rows of echo counts become lines of the report, and how the heading, footer and
 * console summary are written around them. The row tests hand built strings to ReportRow and
 * compare whole lines, and a random test holds ApplyFixUps and LayOutFromFigures to the same
 * answer. The last test goes through files: rows put in echocomb.rpt come out in countech.rpt,
 * with WriteReportBody called before WriteFooterAndSummary because the footer follows the body.
 */
#include "report/report.h"

#include <gtest/gtest.h>

#include <random>

#include "step_test.h"
#include "tally/row_builders.h"
#include "tally/rows.h"

namespace vk {
namespace {

using test::DupRow;
using test::InRow;
using test::OutField;
using test::OutOnlyRow;

// The label of a report row: the name filled with dots to 40 columns, then a space and a colon, so
// figures start at column 43.
const std::string G = "GENERAL................................. :";

TEST(ReportRow, EachRowKindGetsTheReportLayout) {
  struct Case {
    std::string row, report;
  };
  // A row with one direction only shows 0 and 0.000% for the other, while a row of duplicates
  // alone keeps its blanks. Incoming with duplicates has a 19-column gap field: 15 columns become
  // the zero outgoing figures and 4 hold the duplicates.
  const Case cases[] = {
      {InRow("GENERAL", 5) + OutField(3, 5) + RightAligned(2, 4), G + "    5   62.500%    3   60.000%   2"},
      {InRow("LOCAL", 2, "  25.000"), "LOCAL................................... :    2   25.000%    0    0.000%"},
      {OutOnlyRow("SALES", 2), "SALES................................... :    0    0.000%    2   60.000%"},
      {DupRow("TESTS", 1), "TESTS................................... :" + std::string(42, ' ') + "1"},
      {InRow("GENERAL", 5) + OutField(3, 5), G + "    5   62.500%    3   60.000%"},
      {InRow("GENERAL", 5) + RightAligned(2, 19), G + "    5   62.500%    0    0.000%   2"},
      {"       2   66.667%", "       2   66.667%    0    0.000%"},  // the nameless row
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ReportRow(c.row), c.report) << c.row;
}

// A count is never cut: 99999 just fills its five columns, and 123456 pushes the rest of the row
// one column right. The share is carried over as text, so it stays 62.500% whatever the count.
TEST(ReportRow, CountsWiderThanTheReportFieldsWidenTheRow) {
  EXPECT_EQ(ReportRow(InRow("GENERAL", 99999)), G + "99999   62.500%    0    0.000%");
  EXPECT_EQ(ReportRow(InRow("GENERAL", 123456)), G + "123456   62.500%    0    0.000%");
  EXPECT_EQ(ReportRow(InRow("GENERAL", 123456789)), G + "123456789   62.500%    0    0.000%");
  EXPECT_EQ(ReportRow(OutOnlyRow("GENERAL", 1234567)), G + "    0    0.000%1234567   60.000%");
  EXPECT_EQ(ReportRow(InRow("GENERAL", 5) + OutField(123456, 5)), G + "    5   62.500%123456   60.000%");
  EXPECT_EQ(ReportRow(InRow("GENERAL", 5) + OutField(123456, 5) + RightAligned(7, 4)),
            G + "    5   62.500%123456   60.000%   7");
  EXPECT_EQ(ReportRow(InRow("GENERAL", 5) + OutField(3, 5) + RightAligned(12345, 4)),
            G + "    5   62.500%    3   60.000%12345");
  EXPECT_EQ(ReportRow(InRow("GENERAL", 5) + RightAligned(12345, 19)), G + "    5   62.500%    0    0.000%12345");
  // Thirteen digits still fit the 43 columns of a row with duplicates alone, so this one does not
  // widen.
  EXPECT_EQ(ReportRow(DupRow("GENERAL", 1234567890123LL)), G + RightAligned(1234567890123LL, 43));
}

// Past 40 characters the row comes back unchanged, without even the zero outgoing figures; at
// exactly 40 it has no dots but still gains them.
TEST(ReportRow, NamesLongerThanFortyAreWrittenWhole) {
  for (size_t length : {41u, 45u, 62u}) {
    std::string row = InRow(std::string(length, 'L'), 5);
    EXPECT_EQ(ReportRow(row), row) << length;
  }
  std::string forty = InRow(std::string(40, 'N'), 5);
  EXPECT_EQ(ReportRow(forty), std::string(40, 'N') + " :    5   62.500%    0    0.000%");
}

TEST(ReportRow, LayoutFromFiguresAgreesWithTheFixUpsWhereCountsFit) {
  // Rows whose counts fit get the fix-ups; the layout from parsed figures,
  // used for wider counts, must give the same row for these.
  std::mt19937 random(3);
  for (int i = 0; i < 2000; ++i) {
    // The limits keep incoming and outgoing within five digits and duplicates within four, the
    // widths where both layouts must agree. The fixed seed gives the same rows on each run.
    int64_t in = random() % 100000, out = random() % 100000, dup = 1 + random() % 9999;
    std::string rows[] = {InRow("E", in), OutOnlyRow("E", out), InRow("E", in) + OutField(out, 5),
                          InRow("E", in) + RightAligned(dup, 19), InRow("E", in) + OutField(out, 5) + RightAligned(dup, 4),
                          DupRow("E", dup)};
    for (const std::string& row : rows) {
      std::string fixed = ApplyFixUps(row);
      EXPECT_EQ(LayOutFromFigures(row), fixed) << row;
      EXPECT_EQ(ReportRow(row), fixed) << row;
    }
  }
  EXPECT_EQ(LayOutFromFigures("not a row"), std::nullopt);
  EXPECT_EQ(LayOutFromFigures(InRow(std::string(41, 'L'), 5)), std::nullopt);
}

// An odd space left over goes to the right: 76 characters get none before and one after. Text over
// 77 columns is kept whole.
TEST(Centred, SeventySevenColumns) {
  EXPECT_EQ(Centred(" My BBS"), std::string(35, ' ') + " My BBS" + std::string(35, ' '));
  EXPECT_EQ(Centred(""), std::string(77, ' '));
  EXPECT_EQ(Centred("Veskarune"), std::string(34, ' ') + "Veskarune" + std::string(34, ' '));
  EXPECT_EQ(Centred(std::string(76, 'x')), std::string(76, 'x') + " ");
  EXPECT_EQ(Centred(std::string(80, 'x')), std::string(80, 'x'));
}

// The heading and footer on a fixed day: the heading's period ends today,
// and the footer shows the clock as it reads when the footer is written.
class ReportStepTest : public test::StepTest {};

TEST_F(ReportStepTest, HeadingAndFooterOnAFixedDay) {
  LocalTime now{{2017, 3, 1}, 9, 5, 7};
  // Captured by reference, so the later change to now reaches the footer; a copy would still read
  // 09:05:07.
  run_.clock = [&] { return now; };
  run_.bbs_name = " My BBS";
  run_.chosen_date_text = "Feb 28 2017";
  // In order: incoming, outgoing, duplicates, unknown files. The last appears on the console only,
  // not in the report's totals.
  run_.counts = Totals{8, 5, 4, 2};
  test::WriteFile("echocomb.rpt", test::CrLf({InRow("GENERAL", 5)}));
  WriteReportBody(run_);
  now.hour = now.minute = now.second = 0;  // midnight: the date alone
  WriteFooterAndSummary(run_);
  const std::string separator = "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-";
  EXPECT_EQ(test::ReadFile("countech.rpt"),
            test::CrLf({"",
                        std::string(35, ' ') + " My BBS" + std::string(35, ' '),
                        std::string(34, ' ') + "Veskarune" + std::string(34, ' '),
                        std::string(25, ' ') + "Feb 28 2017 to Mar 01 2017" + std::string(26, ' '),
                        "",
                        "   Echo                                   Incoming    %  Outgoing   %   Dupes",
                        separator,
                        G + "    5   62.500%    0    0.000%",
                        "",
                        separator,
                        "",
                        "Totals: " + std::string(39, ' ') + "8" + std::string(15, ' ') + "5" + std::string(10, ' ') + "4",
                        "",
                        "Report generated: 3/1/17",
                        "Veskarune 1.00c",
                        "Quelvane",
                        ""}));
  EXPECT_EQ(Console(), test::CrLf({"", "8 incoming messages processed in this log",
                                   "5 outgoing messages processed in this log", "2 unknown incoming files in this log",
                                   "4 duplicate messages processed in this log"}));
}

}  // namespace
}  // namespace vk
