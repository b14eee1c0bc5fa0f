#include "export/export.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "test_util.h"

namespace vk {
namespace {

TEST(CsvExport, QuotesOnlyFieldsThatNeedItAndKeepsBytes) {
  const std::string latin1 = "CAF\xC9";  // not UTF-8: carried as it is
  std::vector<EchoFigures> echoes = {{"PLAIN", 1, 2, 3},  {"A,B", 1, 0, 0},     {"SAY \"HI\"", 0, 1, 0},
                                     {"CR\rLF\n", 0, 0, 1}, {latin1, 4, 0, 0}, {"", 2, 0, 0}};
  EXPECT_EQ(CsvExport(echoes), test::CrLf({"echo,incoming,outgoing,duplicates", "PLAIN,1,2,3", "\"A,B\",1,0,0",
                                           "\"SAY \"\"HI\"\"\",0,1,0", "\"CR\rLF\n\",0,0,1", latin1 + ",4,0,0",
                                           ",2,0,0"}));
  EXPECT_EQ(CsvExport({}), "echo,incoming,outgoing,duplicates\r\n");
}

TEST(JsonExport, FieldsAndBytesThatAreNotUtf8) {
  RunState run;
  run.bbs_name = " Quiet Harbour BBS";
  run.target_day = {2026, 12, 9};
  run.footer_time = {{2026, 12, 12}, 9, 30, 0};
  run.counts = ScanCounts{5, 2, 1, 2};
  run.echoes = {{"CAF\xC9", 3, 0, 0}, {"\xC3\xA9T\xC3\xA9", 1, 2, 1}, {std::string("N\0L", 3), 1, 0, 0}};
  run.unknown_file_names = {"B2C55523.PKT", "B2C55523.PKT"};
  const nlohmann::json json = nlohmann::json::parse(JsonExport(run, false));
  EXPECT_EQ(json["bbs"], "Quiet Harbour BBS");
  EXPECT_EQ(json["target_date"], "2026-12-09");
  EXPECT_EQ(json["generated"], "2026-12-12T09:30:00");
  EXPECT_EQ(json["complete"], false);
  EXPECT_EQ(json["totals"], nlohmann::json::parse(
                                R"({"incoming": 5, "outgoing": 2, "duplicates": 1, "unknown_files": 2})"));
  ASSERT_EQ(json["echoes"].size(), 3u);
  EXPECT_EQ(json["echoes"][0]["name"], "CAF\xEF\xBF\xBD");  // the bad byte became U+FFFD
  EXPECT_EQ(json["echoes"][1]["name"], "\xC3\xA9T\xC3\xA9");  // valid UTF-8 stays
  EXPECT_EQ(json["echoes"][1]["duplicates"], 1);
  EXPECT_EQ(json["echoes"][2]["name"], std::string("N\0L", 3));
  EXPECT_EQ(json["unknown_files"], nlohmann::json::parse(R"(["B2C55523.PKT", "B2C55523.PKT"])"));
}

}  // namespace
}  // namespace vk
