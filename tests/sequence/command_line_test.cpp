#include "sequence/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace vk {
namespace {

using Action = Request::Action;
using Args = std::vector<std::string>;

const std::string kBeforeDays = "options stand before DAYS (after \"--\" it is a name word)";

TEST(ParseCommandLine, OptionsStandBeforeDaysAndOnlyThere) {
  struct Case {
    Args args;
    Action action;
    Args run_args = {};
    std::string json = {}, csv = {}, problem = {};
  };
  const Case cases[] = {
      // No option: the arguments pass unchanged, even ones that fail later.
      {{"3", "My", "BBS"}, Action::kRun, {"3", "My", "BBS"}},
      {{}, Action::kRun, {}},
      {{"-5", "My", "BBS"}, Action::kRun, {"-5", "My", "BBS"}},
      {{"-help"}, Action::kRun, {"-help"}},
      // After DAYS, words that are not this program's options are name words.
      {{"1", "-x", "--jsonx", "--log-file", "--"}, Action::kRun, {"1", "-x", "--jsonx", "--log-file", "--"}},
      // After "--", every word after DAYS is a name word.
      {{"--", "1", "--json", "x", "-h"}, Action::kRun, {"1", "--json", "x", "-h"}},
      // Options.
      {{"--help"}, Action::kHelp},
      {{"-h", "1"}, Action::kHelp},
      {{"--version"}, Action::kVersion},
      {{"--version", "--help"}, Action::kHelp},
      {{"--json", "a.json", "1", "B"}, Action::kRun, {"1", "B"}, "a.json"},
      {{"--json=a.json", "--csv=b.csv", "1"}, Action::kRun, {"1"}, "a.json", "b.csv"},
      {{"--csv", "--x", "1"}, Action::kRun, {"1"}, "", "--x"},  // the file name is taken as it is
      {{"--", "-5", "My"}, Action::kRun, {"-5", "My"}},
      {{"--json", "a", "--", "--help"}, Action::kRun, {"--help"}, "a"},
      // Usage errors.
      {{"--jsonx", "1"}, Action::kUsageError, {}, "", "", "unknown option \"--jsonx\""},
      {{"--frobnicate", "--help"}, Action::kUsageError, {}, "", "", "unknown option \"--frobnicate\""},
      {{"--json"}, Action::kUsageError, {}, "", "", "--json needs a file name"},
      {{"--csv=", "1"}, Action::kUsageError, {}, "", "", "--csv needs a file name"},
      {{"--json", "a"}, Action::kUsageError, {}, "", "", "DAYS is missing after the options"},
      {{"--"}, Action::kUsageError, {}, "", "", "DAYS is missing after the options"},
      // This program's options after DAYS were meant as options.
      {{"1", "--json", "x", "-h"}, Action::kUsageError, {}, "", "", "\"--json\" after DAYS: " + kBeforeDays},
      {{"--csv", "c", "1", "B", "--html=p.html"}, Action::kUsageError, {}, "", "", "\"--html=p.html\" after DAYS: " + kBeforeDays},
      {{"1", "B", "--rotated"}, Action::kUsageError, {}, "", "", "\"--rotated\" after DAYS: " + kBeforeDays},
      {{"1", "--version"}, Action::kUsageError, {}, "", "", "\"--version\" after DAYS: " + kBeforeDays},
      // --rotated is a flag.
      {{"--rotated", "1", "B"}, Action::kRun, {"1", "B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    Request line = ParseCommandLine(c.args);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.problem, c.problem);
    if (c.action != Action::kRun) continue;
    EXPECT_EQ(line.run_args, c.run_args);
    auto path = [&](std::string_view option) {
      for (const OutputRequest& r : line.outputs) {
        if (r.format->option == option) return r.path;
      }
      return std::string();
    };
    EXPECT_EQ(path("--json"), c.json);
    EXPECT_EQ(path("--csv"), c.csv);
    EXPECT_EQ(line.rotated, !c.args.empty() && c.args[0] == "--rotated");
  }
}

// What the outputs need of the run, and the history, are read once with
// the command line: the last --history given is the one.
TEST(ParseCommandLine, TheRequestSaysWhatTheOutputsNeed) {
  struct Case {
    Args args;
    Action action;
    std::string history;
    bool lists_unknown_files, by_day;
  };
  const Case cases[] = {
      {{"1", "B"}, Action::kRun, "", false, false},
      {{"--csv", "c.csv", "1"}, Action::kRun, "", false, false},
      {{"--json", "d.json", "1"}, Action::kRun, "", true, true},
      {{"--days-csv", "d.csv", "1"}, Action::kRun, "", false, true},
      {{"--history", "a.db", "--history=b.db", "1"}, Action::kRun, "b.db", false, true},
      {{"--history", "h.db", "--period", "week", "--text", "w.txt"}, Action::kPeriodReport, "h.db", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const Request request = ParseCommandLine(c.args);
    EXPECT_EQ(request.action, c.action) << request.problem;
    EXPECT_EQ(request.history, c.history);
    EXPECT_EQ(request.lists_unknown_files, c.lists_unknown_files);
    EXPECT_EQ(request.by_day, c.by_day);
  }
}

// --help as a reader meets it: the synopsis wraps under the word after
// "veskarune", the options' help stands in its column from the 25th, and
// every wrapped line is broken as late as 79 columns allow.
TEST(UsageText, WrapsIntoItsColumnsAsLateAsTheLineAllows) {
  std::vector<std::string> lines;
  std::istringstream text(UsageText());
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  auto first_word = [](std::string_view line) { return line.substr(0, line.find(' ')); };
  // `line` continues the one before it, at `indent`: it could not have
  // taken its first word.
  auto continues = [&](size_t k, size_t indent) {
    SCOPED_TRACE(lines[k]);
    ASSERT_GT(lines[k].size(), indent);
    EXPECT_EQ(lines[k].find_first_not_of(' '), indent);
    EXPECT_GT(lines[k - 1].size() + 1 + first_word(std::string_view(lines[k]).substr(indent)).size(), 79u);
  };
  size_t synopses = 0, options = 0, continued = 0;
  bool in_options = false;
  for (size_t k = 0; k < lines.size(); ++k) {
    const std::string& line = lines[k];
    EXPECT_LE(line.size(), 79u) << line;
    if (line.starts_with("Usage: veskarune ") || line.starts_with("       veskarune ")) {
      ++synopses;
      for (; k + 1 < lines.size() && lines[k + 1].starts_with(std::string(17, ' ')); ++continued) continues(++k, 17);
      // After a synopsis, the next one or the text: no line indented otherwise.
      if (k + 1 < lines.size()) {
        const std::string& next = lines[k + 1];
        EXPECT_TRUE(next.starts_with("       veskarune ") || !next.starts_with(" ")) << next;
      }
      continue;
    }
    if (line.starts_with("Options stand before DAYS")) in_options = true;
    if (line.empty()) in_options = false;
    if (!in_options || !line.starts_with("  ")) continue;
    ++options;
    // The option's words, then at least two spaces, then its help at 24.
    EXPECT_TRUE(line.size() > 24 && line.compare(22, 2, "  ") == 0 && line[24] != ' ') << line;
    for (; k + 1 < lines.size() && lines[k + 1].starts_with(std::string(24, ' ')); ++continued) continues(++k, 24);
  }
  EXPECT_EQ(synopses, 3u);
  EXPECT_GE(options, 10u);
  EXPECT_GE(continued, 8u);
}

}  // namespace
}  // namespace vk
