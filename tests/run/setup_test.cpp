/*
 * Checks how the command-line words become the settings of a run. ParseInt32 turns a text into a
 * signed 32-bit number or into no value. StartRun reads the first word as the days back, joins the
 * others into the BBS name and binds the file names; a first word that is no number ends in a
 * RunError.
 */
#include "run/setup.h"

#include <gtest/gtest.h>

namespace vk {
namespace {

struct Conversion {
  const char* text;
  std::optional<int32_t> value;
};

TEST(ParseInt32, ConvertsOrRejectsEachForm) {
  // Decimal texts are held to the signed range, so 2147483648 fails. A prefixed one may fill all
  // 32 bits: $FFFFFFFF gives -1, while $100000000 needs a 33rd bit and fails.
  const Conversion cases[] = {
      {"0", 0},
      {"5", 5},
      {"+7", 7},
      {"-1", -1},
      {" \t 5", 5},           // leading spaces and tabs are skipped
      {"5 ", std::nullopt},   // a trailing space is not
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"-", std::nullopt},
      {"2147483647", 2147483647},
      {"2147483648", std::nullopt},
      {"-2147483648", INT32_MIN},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"0005", 5},
      {"$1F", 31},
      {"$1f", 31},
      {"0x10", 16},
      {"0X10", 16},
      {"x10", 16},
      {"X10", 16},
      {"-$10", -16},
      {"$FFFFFFFF", -1},      // any 32-bit pattern in the other bases
      {"$80000000", INT32_MIN},
      {"$100000000", std::nullopt},
      {"%101", 5},
      {"%102", std::nullopt},
      {"&17", 15},
      {"&18", std::nullopt},
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {"$-1", std::nullopt},
      {"- 5", std::nullopt},
      {"1e3", std::nullopt},
      {"12a", std::nullopt},
  };
  for (const Conversion& c : cases) {
    EXPECT_EQ(ParseInt32(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(ParseInt32, TextsLongerThan255CharactersFail) {
  // Skipped blanks count towards the length: 254 of them and the digit make 255 characters, which
  // still pass.
  EXPECT_EQ(ParseInt32(std::string(254, ' ') + "7"), 7);
  EXPECT_EQ(ParseInt32(std::string(255, ' ') + "7"), std::nullopt);
}

TEST(StartRun, BuildsTheBbsNameAndDaysBack) {
  RunState run;
  run.args = {"3", "My", "Cool", "BBS"};
  StartRun(run);
  EXPECT_EQ(run.days_back, 3);
  // Each word after the first argument is preceded by one space, hence the space in front.
  EXPECT_EQ(run.bbs_name, " My Cool BBS");
  EXPECT_EQ(run.files.report.name(), "countech.rpt");
  ASSERT_EQ(run.files.logs.size(), 1u);
  EXPECT_EQ(run.files.logs[0]->name(), "logs/mutil.log");

  // A second start on the same state builds the name anew instead of adding to the old one.
  run.args = {"0"};
  StartRun(run);
  EXPECT_EQ(run.bbs_name, "");

  run.args = {"0", "", "x"};  // an empty word is a word
  StartRun(run);
  EXPECT_EQ(run.bbs_name, "  x");
}

TEST(StartRun, InvalidOrMissingFirstArgumentIsFatalConvertError) {
  RunState run;
  run.args = {"5 ", "BBS"};
  try {
    StartRun(run);
    FAIL() << "no error";
  } catch (const RunError& e) {
    EXPECT_EQ(e.class_name(), "EConvertError");
    EXPECT_STREQ(e.what(), "\"5 \" is an invalid integer");
  }
  // No arguments at all is reported like an empty first one.
  run.args.clear();
  try {
    StartRun(run);
    FAIL() << "no error";
  } catch (const RunError& e) {
    EXPECT_STREQ(e.what(), "\"\" is an invalid integer");
  }
}

}  // namespace
}  // namespace vk
