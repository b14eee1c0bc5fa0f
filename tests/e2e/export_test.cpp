// The command line's options and the exports, run through the built binary.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "e2e_util.h"

namespace fs = std::filesystem;

namespace vk::test {
namespace {

TEST(Options, HelpVersionAndUsageErrorsTouchNoFile) {
  struct Case {
    std::vector<std::string> args;
    int exit_status;
    std::string out_head;  // standard output begins with it
    std::string err;
  };
  const std::string see = "; see veskarune --help\n";
  const Case cases[] = {
      {{"--help"}, 0, "Usage: veskarune [--log FILE]... [--rotated] [--json FILE]", ""},
      {{"-h", "0", "My", "BBS"}, 0, "Usage: veskarune", ""},
      {{"--version"}, 0, "Veskarune 1.00c\n", ""},
      {{"--frobnicate", "0"}, 2, "", "veskarune: unknown option \"--frobnicate\"" + see},
      {{"--json"}, 2, "", "veskarune: --json needs a file name" + see},
      {{"--csv=", "0"}, 2, "", "veskarune: --csv needs a file name" + see},
      {{"--json", "out.json"}, 2, "", "veskarune: DAYS is missing after the options" + see},
      {{"0", "My", "--log", "x.log"}, 2, "",
       "veskarune: \"--log\" after DAYS: options stand before DAYS (after \"--\" it is a name word)" + see},
      {{"0", "My", "--rotated"}, 2, "",
       "veskarune: \"--rotated\" after DAYS: options stand before DAYS (after \"--\" it is a name word)" + see},
      {{"0", "-h"}, 2, "", "veskarune: \"-h\" after DAYS: options stand before DAYS (after \"--\" it is a name word)" + see},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    TempDir dir;
    WriteFile("logs/mutil.log", CrLf({kSessionStart, ImportLine("A")}));
    WriteFile("countech.rpt", "an earlier report\r\n");
    RunResult run = RunVeskarune(dir.path(), c.args);
    // The same text to a standard output that was closed cannot be read:
    // status 1, not 0 (the clock is not pinned: a preloaded library would
    // take the closed descriptor).
    if (c.exit_status == 0) {
      RunOptions closed;
      closed.output = RunOptions::Output::kClosed;
      closed.now = "";
      EXPECT_EQ(RunVeskarune(dir.path(), c.args, closed).exit_status, 1);
    }
    EXPECT_EQ(run.exit_status, c.exit_status);
    EXPECT_TRUE(run.out.starts_with(c.out_head)) << run.out;
    if (c.out_head.empty()) {
      EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(FilesBelow("."), kReportAndLog);
    EXPECT_EQ(ReadFile("countech.rpt"), "an earlier report\r\n");
  }
  // The help names what a user needs.
  TempDir dir;
  const std::string help = RunVeskarune(dir.path(), {"--help"}).out;
  for (const char* part : {"DAYS", "--json FILE", "--csv FILE", "--version", "Exit status", "217", "man "}) {
    EXPECT_NE(help.find(part), std::string::npos) << part;
  }
}

TEST(Options, WordsThatLookLikeOptionsKeepTheirPlaces) {
  struct Case {
    std::vector<std::string> args;
    std::string heading_bbs;  // the BBS line of the report, trimmed
    std::string period;
  };
  const Case cases[] = {
      // After "--" a negative DAYS is a day ahead, as it always was.
      {{"--", "-1", "My", "BBS"}, "My BBS", "Mar 02 2017 to Mar 01 2017"},
      // After "--" every word after DAYS is a name word, options' names too.
      {{"--", "0", "--json", "x.json", "-h"}, "--json x.json -h", "Mar 01 2017 to Mar 01 2017"},
      // Words that only look like options are name words without it.
      {{"0", "-x", "--jsonic", "--", "My"}, "-x --jsonic -- My", "Mar 01 2017 to Mar 01 2017"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    TempDir dir;
    WriteFile("logs/mutil.log", CrLf({kSessionStart, ImportLine("A"),
                                      "------------------ MUTIL v1.12 A48 Thu, Mar 02 2017"}));
    RunResult run = RunVeskarune(dir.path(), c.args);
    EXPECT_EQ(run.exit_status, 0);
    const std::string report = ReadFile("countech.rpt");
    EXPECT_NE(report.find(" " + c.heading_bbs + " "), std::string::npos) << report;
    EXPECT_NE(report.find(c.period), std::string::npos) << report;
    EXPECT_EQ(FilesBelow("."), kReportAndLog);  // no export was written
  }
}

// The figures of the sample directory, counted here from the log's lines
// without the program's scan or sort.
struct Expected {
  std::map<std::string, std::array<int64_t, 3>> echoes;
  std::vector<std::string> unknown_files;
  int64_t incoming = 0, outgoing = 0, duplicates = 0;
};

std::string WordAfter(const std::string& line, size_t at) { return line.substr(at, line.find(' ', at) - at); }

// Counts the lines from the first session start of `day` ("Mmm DD YYYY") on;
// with an empty `day`, every line.
Expected CountSampleLog(const std::string& log, const std::string& day) {
  Expected e;
  std::istringstream in(log);
  bool started = day.empty();
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    started = started || (line.find(" MUTIL ") != std::string::npos && line.size() >= 51 && line.substr(40, 11) == day);
    if (!started) continue;
    if (line.find(" Import #") != std::string::npos) {
      ++e.incoming;
      if (size_t to = line.find(" to "); to != std::string::npos) ++e.echoes[WordAfter(line, to + 4)][0];
    }
    if (size_t at = line.find("Export "); at != std::string::npos) {
      ++e.outgoing;
      ++e.echoes[WordAfter(line, at + 7)][1];
    }
    if (size_t at = line.find("Duplicate message found in "); at != std::string::npos) {
      ++e.duplicates;
      ++e.echoes[WordAfter(line, at + 27)][2];
    }
    if (size_t at = line.find("Unknown inbound file "); at != std::string::npos) {
      e.unknown_files.push_back(WordAfter(line, at + 21));
    }
  }
  return e;
}

// Letters compared as capitals, a name before the longer ones it begins,
// ties by raw bytes.
bool SortsBefore(const std::string& a, const std::string& b) {
  auto fold = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; };
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    int x = fold(a[i]), y = fold(b[i]);
    if (x != y) return x < y;
  }
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

TEST(Export, SampleDirectoryFiguresAsJsonAndCsv) {
  TempDir dir;
  fs::copy(VESKARUNE_SOURCE_DIR "/examples/bbs", dir.path(), fs::copy_options::recursive);
  const Expected expected = CountSampleLog(ReadFile("logs/mutil.log"), "Dec 09 2026");
  ASSERT_GT(expected.echoes.size(), 30u);
  RunResult run = RunVeskarune(dir.path(), {"--json", "day.json", "--csv=day.csv", "3", "Quiet", "Harbour", "BBS"},
                               "2026-12-12 09:30:00");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.err, "");
  // The report and console are those of a run without the options.
  EXPECT_EQ(ReadFile("countech.rpt"), ReadFile(VESKARUNE_SOURCE_DIR "/tests/e2e/sample/countech.rpt"));
  EXPECT_EQ(run.out, ReadFile(VESKARUNE_SOURCE_DIR "/tests/e2e/sample/stdout"));

  std::vector<std::string> names;
  for (const auto& [name, counts] : expected.echoes) names.push_back(name);
  std::sort(names.begin(), names.end(), SortsBefore);

  const nlohmann::json json = nlohmann::json::parse(ReadFile("day.json"));
  EXPECT_EQ(json["bbs"], "Quiet Harbour BBS");
  EXPECT_EQ(json["target_date"], "2026-12-09");
  EXPECT_EQ(json["generated"], "2026-12-12T09:30:00");
  EXPECT_EQ(json["complete"], true);
  EXPECT_EQ(json["totals"]["incoming"], expected.incoming);
  EXPECT_EQ(json["totals"]["outgoing"], expected.outgoing);
  EXPECT_EQ(json["totals"]["duplicates"], expected.duplicates);
  EXPECT_EQ(json["totals"]["unknown_files"], expected.unknown_files.size());
  EXPECT_EQ(json["unknown_files"], expected.unknown_files);
  std::string csv = "echo,incoming,outgoing,duplicates\r\n";
  ASSERT_EQ(json["echoes"].size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    const auto& counts = expected.echoes.at(names[i]);
    const nlohmann::json& echo = json["echoes"][i];
    EXPECT_EQ(echo["name"], names[i]);
    EXPECT_EQ(echo["incoming"], counts[0]) << names[i];
    EXPECT_EQ(echo["outgoing"], counts[1]) << names[i];
    EXPECT_EQ(echo["duplicates"], counts[2]) << names[i];
    csv += names[i] + "," + std::to_string(counts[0]) + "," + std::to_string(counts[1]) + "," +
           std::to_string(counts[2]) + "\r\n";
  }
  EXPECT_EQ(ReadFile("day.csv"), csv);
  EXPECT_EQ(FilesBelow("."), (std::vector<std::string>{"countech.rpt", "day.csv", "day.json", "logs/",
                                                        "logs/mutil.log"}));
}

// The sample's days, counted here from the log's lines by the day rule: a
// session line naming a later day opens it, one naming the open day or an
// earlier one continues it. Each day's echoes are laid out as the top-level
// echoes are, and the days add up to the totals and to every echo's counts.
TEST(Export, TheDaysOfTheSample) {
  TempDir dir;
  fs::copy(VESKARUNE_SOURCE_DIR "/examples/bbs", dir.path(), fs::copy_options::recursive);
  std::map<std::string, Expected> days;  // by date, YYYY-MM-DD
  std::map<std::string, int> sessions;
  {
    const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::istringstream in(ReadFile("logs/mutil.log"));
    std::string day, log_of_day;
    auto close_day = [&] {
      if (day.empty()) return;
      Expected e = CountSampleLog(log_of_day, "");
      Expected& d = days[day];
      for (const auto& [name, counts] : e.echoes) {
        for (int k = 0; k < 3; ++k) d.echoes[name][k] += counts[k];
      }
      d.incoming += e.incoming, d.outgoing += e.outgoing, d.duplicates += e.duplicates;
      d.unknown_files.insert(d.unknown_files.end(), e.unknown_files.begin(), e.unknown_files.end());
      log_of_day.clear();
    };
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::string date;
      if (line.find(" MUTIL ") != std::string::npos && line.size() >= 51) {
        for (int m = 0; m < 12; ++m) {
          if (line.compare(40, 3, months[m]) == 0) {
            date = line.substr(47, 4) + "-" + (m < 9 ? "0" : "") + std::to_string(m + 1) + "-" + line.substr(44, 2);
          }
        }
      }
      if (day.empty() && date != "2026-12-09") continue;  // before the chosen day's first session
      if (!date.empty()) {
        if (date > day) {
          close_day();
          day = date;
        }
        ++sessions[day];
      }
      log_of_day += line + "\n";
    }
    close_day();
  }
  ASSERT_GE(days.size(), 2u);
  RunResult run = RunVeskarune(dir.path(), {"--json", "day.json", "3", "Quiet", "Harbour", "BBS"}, "2026-12-12 09:30:00");
  EXPECT_EQ(run.exit_status, 0);
  const nlohmann::json json = nlohmann::json::parse(ReadFile("day.json"));
  EXPECT_EQ(json["session_found"], true);
  EXPECT_EQ(json["days"].size(), days.size());
  std::map<std::string, std::array<int64_t, 3>> summed;
  int64_t incoming = 0;
  for (const nlohmann::json& got : json["days"]) {
    const std::string date = got["date"];
    SCOPED_TRACE(date);
    const Expected& want = days[date];
    EXPECT_EQ(got["sessions"], sessions[date]);
    EXPECT_EQ(got["incoming"], want.incoming);
    EXPECT_EQ(got["outgoing"], want.outgoing);
    EXPECT_EQ(got["duplicates"], want.duplicates);
    EXPECT_EQ(got["unknown_files"], want.unknown_files.size());
    std::vector<std::string> names;
    for (const auto& [name, counts] : want.echoes) names.push_back(name);
    std::sort(names.begin(), names.end(), SortsBefore);
    EXPECT_EQ(got["echoes"].size(), names.size());
    for (size_t i = 0; i < names.size() && i < got["echoes"].size(); ++i) {
      const nlohmann::json& echo = got["echoes"][i];
      EXPECT_EQ(echo["name"], names[i]);
      EXPECT_EQ(echo["incoming"], want.echoes.at(names[i])[0]) << names[i];
      EXPECT_EQ(echo["outgoing"], want.echoes.at(names[i])[1]) << names[i];
      EXPECT_EQ(echo["duplicates"], want.echoes.at(names[i])[2]) << names[i];
      for (int k = 0; k < 3; ++k) summed[echo["name"]][k] += echo[k == 0 ? "incoming" : k == 1 ? "outgoing" : "duplicates"].get<int64_t>();
    }
    incoming += got["incoming"].get<int64_t>();
  }
  EXPECT_EQ(incoming, json["totals"]["incoming"].get<int64_t>());
  for (const nlohmann::json& echo : json["echoes"]) {
    EXPECT_EQ(summed[echo["name"]][0], echo["incoming"].get<int64_t>()) << echo["name"];
    EXPECT_EQ(summed[echo["name"]][1], echo["outgoing"].get<int64_t>()) << echo["name"];
    EXPECT_EQ(summed[echo["name"]][2], echo["duplicates"].get<int64_t>()) << echo["name"];
  }
}

TEST(Export, TheEmptyNameIsAnEntryLikeAnyOther) {
  TempDir dir;
  WriteFile("logs/mutil.log", CrLf({kSessionStart, ImportLine(""), ImportLine(""), ImportLine("A"), ExportLine(""),
                                    DupeLine(""), DupeLine(""), DupeLine(""), "+ Import #1 without a name"}));
  RunResult run = RunVeskarune(dir.path(), {"--csv", "day.csv", "0", "My", "BBS"});
  EXPECT_EQ(run.exit_status, 0);
  // The import without " to " counts in the totals but names no echo.
  EXPECT_EQ(run.out, Summary(4, 1, 0, 3));
  EXPECT_EQ(ReadFile("day.csv"), CrLf({"echo,incoming,outgoing,duplicates", ",2,1,3", "A,1,0,0"}));
}

// The whole text of a small export, as the README and the manual lay it
// out: keys in their order, names that need escaping (a quote; backslashes
// in a DOS path) escaped.
TEST(Export, TheExactTextOfASmallExport) {
  TempDir dir;
  WriteFile("logs/mutil.log", CrLf({kSessionStart, ImportLine("SAY\"HI"), ImportLine("A"), ExportLine("A"), DupeLine("A"),
                                    "+ 2017.03.01 10:00:05 Unknown inbound file C:\\BBS\\IN\\X.PKT",
                                    "+ 2017.03.01 10:00:06 Unknown inbound file Q\"1.PKT"}));
  RunResult run = RunVeskarune(dir.path(), {"--json", "day.json", "--csv", "day.csv", "0", "My", "BBS"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(ReadFile("day.json"), R"({
  "bbs": "My BBS",
  "target_date": "2017-03-01",
  "generated": "2017-03-01T10:00:00",
  "complete": true,
  "totals": {
    "incoming": 2,
    "outgoing": 1,
    "duplicates": 1,
    "unknown_files": 2
  },
  "echoes": [
    {
      "name": "A",
      "incoming": 1,
      "outgoing": 1,
      "duplicates": 1
    },
    {
      "name": "SAY\"HI",
      "incoming": 1,
      "outgoing": 0,
      "duplicates": 0
    }
  ],
  "unknown_files": [
    "C:\\BBS\\IN\\X.PKT",
    "Q\"1.PKT"
  ],
  "session_found": true,
  "days": [
    {
      "date": "2017-03-01",
      "partial": true,
      "sessions": 1,
      "incoming": 2,
      "outgoing": 1,
      "duplicates": 1,
      "unknown_files": 2,
      "echoes": [
        {
          "name": "A",
          "incoming": 1,
          "outgoing": 1,
          "duplicates": 1
        },
        {
          "name": "SAY\"HI",
          "incoming": 1,
          "outgoing": 0,
          "duplicates": 0
        }
      ]
    }
  ]
}
)");
  EXPECT_EQ(ReadFile("day.csv"), CrLf({"echo,incoming,outgoing,duplicates", "A,1,1,1", "\"SAY\"\"HI\",1,0,0"}));
}

// A name's bytes that are not well-formed UTF-8, whichever bound of the
// encoding they miss, reach the JSON and the page each as one U+FFFD; the
// well-formed sequences nearest those bounds stay as they are.
TEST(Export, EachByteOfANameThatIsNotUtf8IsAReplacementCharacter) {
  const std::string r = "\xEF\xBF\xBD";  // U+FFFD
  struct Case {
    const char* what;
    std::string name;   // in the log
    std::string shown;  // in the JSON and on the page
  };
  const Case cases[] = {
      {"Latin-1", "CAF\xC9", "CAF" + r},
      {"an overlong form of two bytes", "C0\xC0\xAF", "C0" + r + r},
      {"an overlong form of three bytes", "E0\xE0\x80\xAF", "E0" + r + r + r},
      {"the last code point of two bytes", "DF\xDF\xBF", "DF\xDF\xBF"},
      {"the first code point of three bytes", "E0\xE0\xA0\x80", "E0\xE0\xA0\x80"},
      {"a surrogate", "ED\xED\xA0\x80", "ED" + r + r + r},
      {"the last code point before the surrogates", "ED\xED\x9F\xBF", "ED\xED\x9F\xBF"},
      {"an overlong form of four bytes", "F0\xF0\x80\x80\xAF", "F0" + r + r + r + r},
      {"past U+10FFFF", "F4\xF4\x90\x80\x80", "F4" + r + r + r + r},
      {"the last code point", "F4\xF4\x8F\xBF\xBF", "F4\xF4\x8F\xBF\xBF"},
      {"cut short", "CUT\xE2\x82", "CUT" + r + r},
  };
  TempDir dir;
  std::vector<std::string> log = {kSessionStart};
  for (const Case& c : cases) log.push_back(ImportLine(c.name));
  WriteFile("logs/mutil.log", CrLf(log));
  const RunResult run = RunVeskarune(dir.path(), {"--json", "day.json", "--html", "day.html", "0", "My", "BBS"});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  ASSERT_TRUE(FileExists("day.json") && FileExists("day.html"));
  const nlohmann::json json = nlohmann::json::parse(ReadFile("day.json"));
  std::set<std::string> in_json;
  for (const nlohmann::json& echo : json["echoes"]) in_json.insert(echo["name"]);
  const std::string page = ReadFile("day.html");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(in_json.count(c.shown), 1u);
    EXPECT_NE(page.find("title=\"" + c.shown + "\""), std::string::npos);
  }
}

// The days CSV: every line says its day; a day lists its echoes with
// traffic; a run that found no session writes the heading alone. It holds
// whole days only, so a night's file appended to the last night's holds
// each day once. It is asked for alone: it follows the days by itself.
TEST(Export, EachWholeDaysFiguresAsCsv) {
  struct Case {
    const char* what;
    std::vector<std::string> log;
    const char* now;
    std::string csv;
  };
  const std::vector<std::string> two_days = {kSessionStart, ImportLine("SAY\"HI"), ImportLine("A"), ExportLine("A"),
                                             "------------------ MUTIL v1.12 A48 Thu, Mar 02 2017", DupeLine("A"),
                                             ExportLine("B,C")};
  const Case cases[] = {
      {"two whole days", two_days, "2017-03-03 00:10:00",
       CrLf({"date,echo,incoming,outgoing,duplicates", "2017-03-01,A,1,1,0", "2017-03-01,\"SAY\"\"HI\",1,0,0",
             "2017-03-02,A,0,0,1", "2017-03-02,\"B,C\",0,1,0"})},
      {"today's first session is left for tomorrow's file", two_days, "2017-03-02 00:10:00",
       CrLf({"date,echo,incoming,outgoing,duplicates", "2017-03-01,A,1,1,0", "2017-03-01,\"SAY\"\"HI\",1,0,0"})},
      {"no session of the day", {kOtherDayStart, ImportLine("A")}, "2017-03-02 00:10:00",
       CrLf({"date,echo,incoming,outgoing,duplicates"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFile("logs/mutil.log", CrLf(c.log));
    const int days_back = c.now[9] - '1';  // back to 1 March
    RunVeskarune(dir.path(), {"--days-csv", "days.csv", std::to_string(days_back), "My", "BBS"}, c.now);
    EXPECT_EQ(ReadFile("days.csv"), c.csv);
  }
}

// A session line may hold a marker before " MUTIL ", its date still at the
// 41st character: the marker counts in the day the line opens, not in the
// day before, in the JSON's days and in the days CSV alike.
TEST(Export, AMarkerOnASessionLineCountsInTheDayItOpens) {
  struct Case {
    const char* what;
    std::string marker;     // the line's text before its date
    std::string mar02;      // 2 March in the JSON: "sessions incoming outgoing duplicates unknown_files"
    std::string mar02_csv;  // 2 March's rows of the days CSV
  };
  const Case cases[] = {
      {"an import", "+ Import #1 to AB", "1 1 0 0 0", "2017-03-02,AB,1,0,0\r\n"},
      {"an export", "+ Export AB #1 to 1:2/3", "1 0 1 0 0", "2017-03-02,AB,0,1,0\r\n"},
      {"a duplicate", "+ Duplicate message found in AB", "1 0 0 1 0", "2017-03-02,AB,0,0,1\r\n"},
      {"an unknown file", "+ Unknown inbound file B.PKT", "1 0 0 0 1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::string session_line = c.marker + " ";
    session_line.resize(40, '.');
    session_line += "Mar 02 2017 MUTIL x";
    WriteFile("logs/mutil.log", CrLf({kSessionStart, ImportLine("A"), ExportLine("A"), DupeLine("A"),
                                      "+ 2017.03.01 10:00:05 Unknown inbound file A.PKT", session_line}));
    RunResult run = RunVeskarune(dir.path(), {"--json", "day.json", "--days-csv", "days.csv", "2", "My", "BBS"},
                                 "2017-03-03 00:10:00");
    EXPECT_EQ(run.exit_status, 0) << run.err;
    const nlohmann::json json = nlohmann::json::parse(ReadFile("day.json"));
    std::string days;
    for (const nlohmann::json& day : json["days"]) {
      days += day["date"].get<std::string>();
      for (const char* figure : {"sessions", "incoming", "outgoing", "duplicates", "unknown_files"}) {
        days += " " + std::to_string(day[figure].get<int64_t>());
      }
      days += "\n";
    }
    EXPECT_EQ(days, "2017-03-01 1 1 1 1 1\n2017-03-02 " + c.mar02 + "\n");
    EXPECT_EQ(ReadFile("days.csv"),
              CrLf({"date,echo,incoming,outgoing,duplicates", "2017-03-01,A,1,1,1"}) + c.mar02_csv);
  }
}

// A write that fails part-way (here a file-size limit the report stays
// under but the long export does not) leaves yesterday's export byte for
// byte and no temporary file.
TEST(Export, AWriteThatFailsPartWayLeavesThePreviousFile) {
  VK_NOT_FOR_THE_WINDOWS_PROGRAM("it sets a Linux file size limit (RLIMIT_FSIZE), which ends wine itself with SIGXFSZ");
  TempDir dir;
  std::vector<std::string> lines = {kSessionStart, ImportLine("A")};
  for (int i = 0; i < 2000; ++i) {
    lines.push_back("+ 2017.03.01 10:00:05 Unknown inbound file " + std::string(40, 'F') + std::to_string(i) + ".PKT");
  }
  WriteFile("logs/mutil.log", CrLf(lines));
  const std::string previous = "{\"the\": \"previous export\"}\n";
  WriteFile("day.json", previous);
  RunOptions options;
  options.file_size_limit = 20000;
  RunResult run = RunVeskarune(dir.path(), {"--json", "day.json", "0", "My", "BBS"}, options);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.out, Summary(1, 0, 2000, 0));
  EXPECT_EQ(run.err, "Export: cannot write day.json: Disk Full\r\n");
  EXPECT_EQ(ReadFile("day.json"), previous);
  EXPECT_EQ(FilesBelow("."), (std::vector<std::string>{"countech.rpt", "day.json", "logs/", "logs/mutil.log"}));
}

// With both streams into one file (2>&1), every line stands where it was
// written: the console's lines are out before each line on standard error.
TEST(Export, BothStreamsIntoOneFileKeepTheirOrder) {
  struct Case {
    const char* what;
    std::function<void()> plant;
    std::vector<std::string> args;
    std::string text;  // both streams, in order
  };
  const Case cases[] = {
      {"sorts that fail around a step's file failure",
       [] {
         WriteFile("logs/mutil.log", CrLf({kSessionStart, ImportLine("A"), DupeLine("A")}));
         std::filesystem::create_directory("logread1.txt");  // the sorted incoming names cannot be written
       },
       kMyBbs,
       "Line sort: cannot create logread1.txt: Access denied\r\n"
       "File Error - Please Check File EInOutError/Access denied\r\n"
       "veskarune: logread1.txt: that is a folder\r\n"
       "Line sort: cannot read logread.rpt: File not found\r\n" +
           Summary(1, 0, 0, 1)},
      {"an export that fails after the summary",
       [] { WriteFile("logs/mutil.log", CrLf({kSessionStart, ImportLine("A")})); },
       {"--json", "nofolder/day.json", "0", "My", "BBS"},
       Summary(1, 0, 0, 0) + "Export: cannot write nofolder/day.json: Invalid filename\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    c.plant();
    RunOptions options;
    options.output = RunOptions::Output::kBothStreams;
    EXPECT_EQ(RunVeskarune(dir.path(), c.args, options).out, c.text);
  }
}

TEST(Export, WrittenWholeOrNotAtAll) {
  VK_NOT_FOR_THE_WINDOWS_PROGRAM("it stops the run at a C library call of the Linux program's");
  const std::string previous = "{\"the\": \"previous export\"}\n";
  // A path in a missing folder: told, status 1, the report and the other
  // export still written.
  {
    TempDir dir;
    WriteFile("logs/mutil.log", CrLf({kSessionStart, ImportLine("A")}));
    RunResult run = RunVeskarune(dir.path(), {"--json", "nofolder/day.json", "--csv", "day.csv", "0", "My", "BBS"});
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.out, Summary(1, 0, 0, 0));
    EXPECT_EQ(run.err, "Export: cannot write nofolder/day.json: Invalid filename\r\n");
    EXPECT_EQ(ReadFile("day.csv"), "echo,incoming,outgoing,duplicates\r\nA,1,0,0\r\n");
    EXPECT_EQ(FilesBelow("."), (std::vector<std::string>{"countech.rpt", "day.csv", "logs/", "logs/mutil.log"}));
  }
  // A fatal run exports nothing: the previous export stays as it was.
  {
    TempDir dir;
    WriteFile("day.json", previous);
    RunResult run = RunVeskarune(dir.path(), {"--json", "day.json", "0", "My", "BBS"});  // no log
    EXPECT_EQ(run.exit_status, 217);
    EXPECT_EQ(ReadFile("day.json"), previous);
    EXPECT_EQ(FilesBelow("."), std::vector<std::string>{"day.json"});
  }
  // A run that reported a failure exports what it has, marked incomplete;
  // an export path that is a link is followed to the user's file.
  {
    TempDir dir;
    WriteFile("logs/mutil.log", CrLf({kSessionStart, ImportLine("A"), DupeLine("A")}));
    fs::create_directory("logread1.txt");  // the sorted incoming names cannot be written
    const std::string elsewhere = dir.path() + ".json";
    WriteFile(elsewhere, previous);
    ASSERT_EQ(::symlink(elsewhere.c_str(), "day.json"), 0);
    RunResult run = RunVeskarune(dir.path(), {"--json", "day.json", "0", "My", "BBS"});
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_TRUE(fs::is_symlink("day.json"));
    const nlohmann::json json = nlohmann::json::parse(ReadFile(elsewhere));
    EXPECT_EQ(json["complete"], false);
    EXPECT_EQ(json["totals"]["incoming"], 1);
    EXPECT_EQ(json["echoes"], nlohmann::json::parse(R"([{"name": "A", "incoming": 0, "outgoing": 0, "duplicates": 1}])"));
    fs::remove(elsewhere);
  }
}

}  // namespace
}  // namespace vk::test
