// The chosen day is found whatever the language of the machine: the mail
// utility writes English month names, and a locale whose names differ
// ("Okt", "déc.", "paź") must not hide a day. Each language, each month of
// a year, end to end: the day is found and the figures are those of the C
// locale; only the report's heading and footer speak the language.
#include <gtest/gtest.h>

#include <regex>

#include "e2e_util.h"

namespace vk::test {
namespace {

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The log of the 5th and the 6th of `month` 2026, and the session of the
// day before, as the mail utility writes them.
std::string LogOf(int month) {
  const std::string mon = kMonths[month - 1];
  auto start = [&](const std::string& day) { return "------------------ MUTIL v1.12 A48 Xxx, " + mon + " " + day + " 2026"; };
  return CrLf({start("04"), ImportLine("EARLIER"), start("05"), ImportLine("A"), ImportLine("B"), ExportLine("A"),
               DupeLine("C"), start("06"), ImportLine("D")});
}

// The report less its heading's date line and its footer's date: what
// speaks the language.
std::string Figures(std::string report) {
  report = std::regex_replace(report, std::regex("Report generated: [^\r]*"), "Report generated:");
  const size_t heading_end = report.find("\r\n   Echo ");
  return heading_end == std::string::npos ? report : report.substr(heading_end);
}

// One case a language, so that the languages run side by side: the
// Windows program's take a wine prefix of their own each.
class EveryMonth : public ::testing::TestWithParam<const char*> {};

TEST_P(EveryMonth, IsFoundInTheLanguage) {
  const std::string locale = GetParam();
  for (int month = 1; month <= 12; ++month) {
    SCOPED_TRACE(locale + ", " + kMonths[month - 1]);
    RunOptions options;
    if (!UnderLocale(locale, options)) break;
    char now[32];
    std::snprintf(now, sizeof now, "2026-%02d-06 00:10:00", month);
    options.now = now;
    TempDir dir;
    WriteFile("logs/mutil.log", LogOf(month));
    const RunResult run = RunVeskarune(dir.path(), {"--history", "h.db", "1", "My", "BBS"}, options);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, Summary(3, 1, 0, 1));
    EXPECT_EQ(Figures(ReadFile("countech.rpt")),
              Figures(Report({"A....................................... :    1   33.333%    1  100.000%",
                              "B....................................... :    1   33.333%    0    0.000%",
                              "C....................................... :" + std::string(42, ' ') + "1",
                              "D....................................... :    1   33.333%    0    0.000%"},
                             "Totals:                                        3               1          1")));
    // The day, and the day before it, which a new history is filled with.
    char days[64];
    std::snprintf(days, sizeof days, "2026-%02d-04|1\n2026-%02d-05|2\n", month, month);
    EXPECT_EQ(Sqlite("h.db", "SELECT date, incoming FROM days WHERE partial = 0"), days);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryMonth, ::testing::Values("C", "de_DE", "fr_FR", "es_ES", "pl_PL"),
                         [](const ::testing::TestParamInfo<const char*>& language) { return std::string(language.param); });

// A day that is not in the logs says what it looked for: the log's own
// date text, and the regional one beside it where that differs.
TEST(Languages, NoSessionNamesTheTextsItLookedFor) {
  VK_NOT_FOR_THE_WINDOWS_PROGRAM("the Windows program's month names are wine's, not glibc's");
  RunOptions options;
  if (!UnderLocale("de_DE", options)) return;
  options.now = "2026-10-08 00:10:00";
  TempDir dir;
  WriteFile("logs/mutil.log", LogOf(10));
  const RunResult run = RunVeskarune(dir.path(), {"1", "My", "BBS"}, options);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err, WithTheLogNameOfTheProgram(
                         "veskarune: no session began on \"Oct 07 2026\" (or \"Okt 07 2026\") in logs/mutil.log: their "
                         "sessions run from Oct 04 2026 to Oct 06 2026; nothing was counted\r\n"));
}

// A log whose session starts are headed in the regional month names (a
// mail utility set to German), read where the chosen day is found by them:
// the days after it open in those names as in English ones, each line in
// its day, and a new history is filled with each day whole.
TEST(Languages, SessionStartsInTheRegionalNamesOpenTheirDays) {
  VK_NOT_FOR_THE_WINDOWS_PROGRAM("the Windows program's month names are wine's, not glibc's");
  RunOptions options;
  if (!UnderLocale("de_DE", options)) return;
  TempDir dir;
  WriteFile("logs/mutil.log",
            CrLf({SessionStart("Okt 05 2026"), ImportLine("A"), SessionStart("Okt 06 2026"), ImportLine("B"),
                  ImportLine("B"), SessionStart("Okt 07 2026"), ExportLine("C"), SessionStart("Okt 08 2026"),
                  DupeLine("D"), SessionStart("Okt 09 2026"), ImportLine("E")}));
  options.now = "2026-10-09 00:10:00";
  const RunResult run = RunVeskarune(dir.path(), {"--history", "h.db", "1", "My", "BBS"}, options);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(Sqlite("h.db", "SELECT date, incoming, outgoing, duplicates, partial FROM days ORDER BY date"),
            "2026-10-05|1|0|0|0\n2026-10-06|2|0|0|0\n2026-10-07|0|1|0|0\n2026-10-08|0|0|1|0\n2026-10-09|1|0|0|1\n");
}

}  // namespace
}  // namespace vk::test
