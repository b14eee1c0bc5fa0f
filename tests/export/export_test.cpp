#include "export/export.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "sequence/figures_of_run.h"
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
  run.chosen_day = {2026, 12, 9};
  run.footer_time = {{2026, 12, 12}, 9, 30, 0};
  run.counts = Totals{5, 2, 1, 2};
  const std::vector<EchoFigures> echoes = {
      {"CAF\xC9", 3, 0, 0}, {"\xC3\xA9T\xC3\xA9", 1, 2, 1}, {std::string("N\0L", 3), 1, 0, 0}, {"\xE2\x82" "CUT", 1, 0, 0}};
  // The last name holds the edges of the bytes copied as they are:
  // space and tilde are, the control byte below space is escaped.
  run.ledger.unknown_file_names = "B2C55523.PKT\nB2C55523.PKT\nSAY\"\\\x01\xC9.PKT\n~ \x1F\n";
  Figures figures = FiguresOfRun(run, false);
  figures.echoes = echoes;
  const nlohmann::json json = nlohmann::json::parse(JsonExport(figures));
  EXPECT_EQ(json["bbs"], "Quiet Harbour BBS");
  EXPECT_EQ(json["target_date"], "2026-12-09");
  EXPECT_EQ(json["generated"], "2026-12-12T09:30:00");
  EXPECT_EQ(json["complete"], false);
  EXPECT_EQ(json["totals"], nlohmann::json::parse(
                                R"({"incoming": 5, "outgoing": 2, "duplicates": 1, "unknown_files": 2})"));
  ASSERT_EQ(json["echoes"].size(), 4u);
  EXPECT_EQ(json["echoes"][0]["name"], "CAF\xEF\xBF\xBD");  // the bad byte became U+FFFD
  EXPECT_EQ(json["echoes"][1]["name"], "\xC3\xA9T\xC3\xA9");  // valid UTF-8 stays
  EXPECT_EQ(json["echoes"][1]["duplicates"], 1);
  EXPECT_EQ(json["echoes"][2]["name"], std::string("N\0L", 3));
  // A sequence cut short: each of its bytes is a U+FFFD, as on the page.
  EXPECT_EQ(json["echoes"][3]["name"], "\xEF\xBF\xBD\xEF\xBF\xBD" "CUT");
  EXPECT_EQ(json["unknown_files"],
            nlohmann::json::array({"B2C55523.PKT", "B2C55523.PKT", "SAY\"\\\x01\xEF\xBF\xBD.PKT", "~ \x1F"}));
  // Laid out as the library lays out the whole, days and their echoes
  // included (an empty list too): the same text either way.
  run.session_found = true;
  run.ledger.days.resize(2);
  run.ledger.days[0].figures.date = {2026, 12, 9};
  run.ledger.days[1].figures.date = {2026, 12, 10};
  Figures with_days = FiguresOfRun(run, false);
  with_days.echoes = echoes;
  with_days.days[0].echoes = echoes;
  const std::string text = JsonExport(with_days);
  EXPECT_EQ(nlohmann::json::parse(text)["days"][1]["date"], "2026-12-10");
  EXPECT_EQ(text, nlohmann::ordered_json::parse(text).dump(2) + "\n");
  run.ledger.unknown_file_names.clear();
  run.ledger.days.clear();
  run.session_found = false;
  Figures without_days = FiguresOfRun(run, true);
  without_days.echoes = echoes;
  const std::string empty = JsonExport(without_days);
  EXPECT_NE(empty.find("\n  \"unknown_files\": [],\n  \"session_found\": false,\n  \"days\": []\n}\n"),
            std::string::npos)
      << empty;
  EXPECT_EQ(empty, nlohmann::ordered_json::parse(empty).dump(2) + "\n");
}

TEST(EchoFiguresOf, MergesTheCountPassesGroupsByExactName) {
  RunState run;
  run.ledger.incoming_groups = {{"", 2}, {"A", 3}, {"GENERAL", 1}, {"general", 4}};
  run.ledger.outgoing_groups = {{"", 1}, {"General", 2}, {"general", 1}, {"Z", 5}};
  run.ledger.duplicate_groups = {{"A", 1}, {"GENERAL", 2}};
  const std::vector<EchoFigures> echoes = EchoFiguresOf(run);
  std::vector<std::string> rows;
  for (const EchoFigures& e : echoes) {
    rows.push_back(e.name + ":" + std::to_string(e.incoming) + "," + std::to_string(e.outgoing) + "," +
                   std::to_string(e.duplicates));
  }
  EXPECT_EQ(rows, (std::vector<std::string>{":2,1,0", "A:3,0,1", "GENERAL:1,0,2", "General:0,2,0", "general:4,1,0",
                                            "Z:0,5,0"}));
}

// A day the report's lines begin inside comes from the scan as two
// stretches; its figures are the one day's: the sessions, the totals and
// each echo's counts of both, an echo of both stretches once.
TEST(FiguresOfRun, ADayInTwoStretchesIsOneDay) {
  RunState run;
  run.session_found = true;
  run.ledger.days.resize(3);
  for (DayOfRun& day : run.ledger.days) day.figures.date = {2017, 2, 27};
  run.ledger.days[0].use = run.ledger.days[1].use = DayUse::kFillsGap;
  run.ledger.days[0].figures.sessions = 1;
  run.ledger.days[0].figures.totals = Totals{3, 1, 0, 0};
  run.ledger.days[0].groups[0] = {{"A", 1}, {"B", 2}};
  run.ledger.days[0].groups[1] = {{"A", 1}};
  run.ledger.days[1].in_report = true;
  run.ledger.days[1].figures.sessions = 2;
  run.ledger.days[1].figures.totals = Totals{4, 0, 1, 1};
  run.ledger.days[1].groups[0] = {{"A", 3}, {"C", 1}};
  run.ledger.days[1].groups[2] = {{"B", 1}};
  run.ledger.days[2].figures.date = {2017, 3, 1};
  run.ledger.days[2].in_report = true;
  run.ledger.days[2].groups[0] = {{"D", 1}};
  const Figures figures = FiguresOfRun(run, true);
  ASSERT_EQ(figures.earlier_days.size(), 1u);
  const DayOfFigures& day = figures.earlier_days[0];
  EXPECT_EQ(day.sessions, 3);
  EXPECT_EQ(day.totals.incoming, 7);
  EXPECT_EQ(day.totals.outgoing, 1);
  EXPECT_EQ(day.totals.duplicates, 1);
  EXPECT_EQ(day.totals.unknown_files, 1);
  std::vector<std::string> rows;
  for (const EchoFigures& e : day.echoes) {
    rows.push_back(e.name + ":" + std::to_string(e.incoming) + "," + std::to_string(e.outgoing) + "," +
                   std::to_string(e.duplicates));
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"A:4,1,0", "B:2,0,1", "C:1,0,0"}));
  ASSERT_EQ(figures.days.size(), 1u);
  EXPECT_EQ(figures.days[0].echoes.size(), 1u);
}

}  // namespace
}  // namespace vk
