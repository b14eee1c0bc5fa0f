/*
 * Pins the text layout of tally rows at its edges: how shares and counts are rounded and padded,
 * then how finished rows are told apart by where their fields fall. The long-name rows are built
 * with NameField and RightAligned, so a change in padding shows up in the recognition tests too.
 * The shared constant rows are spelled out and do not move with the formatters. The tests keep no
 * state between them and can run in any order.
 */
#include "tally/rows.h"

#include <cmath>
#include <gtest/gtest.h>

namespace vk {
namespace {

TEST(ShareText, ExamplesAndRoundingBoundaries) {
  struct Case {
    double share;
    const char* text;
  };
  // Ordinary "%.3f" printing would miss some of these: it rounds the exact tie 1.5625 to even,
  // giving 1.562, and 12.3455, stored just below the half, down to 12.345.
  const Case cases[] = {
      {0, "   0.000"},
      {100, " 100.000"},
      {62.5, "  62.500"},
      {100.0 / 3, "  33.333"},
      {200.0 / 3, "  66.667"},
      {1.5625, "   1.563"},   // an exact half goes up
      {12.3455, "  12.346"},  // just below the half, but 12.345499999999999 rounds up
      {0.0375, "   0.038"},
      {99.9995, " 100.000"},
      {12.3454, "  12.345"},  // 12.3453999... : a 4 without the run of nines
      {0.0625, "   0.063"},
      {0.0004, "   0.000"},
      {0.0005, "   0.001"},
      {1e-300, "   0.000"},
      {999.9996, "1000.000"},
      {12345.678, "12345.678"},  // 1000 or more takes more than 8 columns
      {1.2344970703125, "   1.234"},          // exact in 14 digits: a 4 then 97..., cut
      {0.0004999999999999999, "   0.001"},    // 16 digits: 4, nines, then 9 as second-last
  };
  for (const Case& c : cases) EXPECT_EQ(ShareText(c.share), c.text) << c.share;
}

TEST(Share, ComputedInExtendedPrecision) {
  EXPECT_EQ(Share(5, 8), 62.5);
  EXPECT_EQ(ShareText(Share(1, 3)), "  33.333");
  EXPECT_EQ(ShareText(Share(2, 3)), "  66.667");
  // A hundred times this count does not fit in int64_t, so the product cannot be formed in
  // integers.
  EXPECT_EQ(Share(INT64_MAX, INT64_MAX), 100.0);
}

TEST(NameField, PadsWithDotsToFortyColumns) {
  EXPECT_EQ(NameField(""), std::string(40, '.'));
  EXPECT_EQ(NameField(std::string(39, 'N')), std::string(39, 'N') + ".");
  // Forty is the boundary: no dot is added, and longer names push later fields right instead of
  // being cut.
  EXPECT_EQ(NameField(std::string(40, 'N')), std::string(40, 'N'));
  EXPECT_EQ(NameField(std::string(45, 'N')), std::string(45, 'N'));
}

TEST(RightAligned, NeverCuts) {
  EXPECT_EQ(RightAligned(5, 7), "      5");
  EXPECT_EQ(RightAligned(12345678, 7), "12345678");
}

// Counting columns from 1, the count ends at 50 and the "%" stands at 60; in the outgoing row they
// are at 72 and 82. The duplicate row has no "%" and ends at 88.
const std::string kIncoming = "GENERAL................................. :       5   62.500%";
const std::string kOutgoing = "GENERAL................................. :                             3   60.000%";
const std::string kDuplicate = "GENERAL................................. :                                             2";

TEST(Recognition, RowKindsByPercentColumnAndLength) {
  EXPECT_TRUE(CarriesIncomingCount(kIncoming));
  EXPECT_FALSE(IsOutgoingCountRow(kIncoming));
  EXPECT_TRUE(IsOutgoingCountRow(kOutgoing));
  EXPECT_FALSE(CarriesIncomingCount(kOutgoing));
  EXPECT_TRUE(IsDuplicateCountRow(kDuplicate));
  EXPECT_FALSE(IsDuplicateCountRow(kIncoming));
  EXPECT_FALSE(CarriesIncomingCount("       2   66.667%"));  // the nameless row

  // An incoming count wider than its field pushes the "%" along with it.
  const std::string wide = "GENERAL................................. : 123456789   62.500%";
  // Nine digits in a field of seven move the "%" from column 60 to 62.
  EXPECT_EQ(IncomingCountExcess(wide), 2u);
  EXPECT_TRUE(CarriesIncomingCount(wide));
  EXPECT_EQ(IncomingCountExcess(kIncoming), 0u);
}

TEST(Recognition, NamesLongerThanFortyAreNeverLeadersPartnersOrDuplicates) {
  // 62 characters put the "%" of the incoming row at column 82.
  std::string long_incoming = NameField(std::string(62, 'L')) + " :" + " " + RightAligned(5, 7) + "   62.500%";
  // 62 + 3 + 7 + 10 = 82, the outgoing row's column, so the "%" alone cannot decide. The ASSERT
  // keeps the next check from passing merely because the row was built at another width.
  ASSERT_EQ(FirstPercentColumn(long_incoming), 82u);
  EXPECT_FALSE(IsOutgoingCountRow(long_incoming));
  // The count is one column narrower to make up for the 41st name character.
  std::string at_sixty = NameField(std::string(40, 'L') + "X") + " :" + " " + RightAligned(5, 6) + "   62.500%";
  ASSERT_EQ(FirstPercentColumn(at_sixty), 60u);
  EXPECT_FALSE(CarriesIncomingCount(at_sixty));
  std::string eighty_eight = NameField(std::string(46, 'L')) + " :" + " " + RightAligned(2, 39);
  ASSERT_EQ(eighty_eight.size(), 88u);
  EXPECT_FALSE(IsDuplicateCountRow(eighty_eight));
  EXPECT_TRUE(HasLongName(eighty_eight));
  EXPECT_FALSE(HasLongName(kIncoming));
  EXPECT_FALSE(HasLongName("       2   66.667%"));
}

TEST(SameEcho, FoldsOnlyAsciiLettersInTheNameField) {
  EXPECT_TRUE(SameEcho(kIncoming, "general................................. : different"));
  EXPECT_FALSE(SameEcho(kIncoming, "GENERAL2................................ :"));
  // These bytes are é and É in Latin-1, which a locale-aware fold could match. The literals are
  // split because "\xe9A" would read A as a further hex digit.
  EXPECT_FALSE(SameEcho("\xe9" "A", "\xc9" "A"));
  EXPECT_FALSE(SameEcho("ABC", "ABCD"));  // a shorter row compares shorter
}

TEST(KeepLastColumns, KeepsWholeCountsThatDoNotFit) {
  EXPECT_EQ(KeepLastColumns("        3", 5), "    3");
  EXPECT_EQ(KeepLastColumns("    12345", 5), "12345");
  // The last five columns would read 23456, a different number, so only the leading blanks go.
  EXPECT_EQ(KeepLastColumns("   123456", 5), "123456");
}

}  // namespace
}  // namespace vk
