// The pages as people read them, on a phone (390 pixels), a tablet (768)
// and a desktop (1280): laid out by Chromium and measured through
// WebDriver (tests/page/layout.py), and read for what they say without
// pointing at anything.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "../e2e/e2e_util.h"
#include "layout.h"

namespace vk::test {
namespace {

const std::string kLongName(70, 'W');  // the widest letter, past any box a phone has
const std::string kBridge = "MASTODON_BRIDGE";

// A history of a year before 2017-03-01: 30 echoes every day, but June 2016
// and 14 and 15 February missing, 10 September and 20 February partial, an
// echo quiet since December; then the night of 2017-03-01 recorded by the
// run itself, with a page. Leaves page.html and, of February, month.html.
class PagesOfAYear : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> log = {kSessionStart, DupeLine(kLongName)};
    for (int k = 0; k < 12; ++k) log.push_back(ImportLine(kLongName));
    for (int n = 1; n <= 30; ++n) {
      const std::string echo = n == 1 ? kBridge : "ECHO_" + std::to_string(n);
      for (int k = 0; k < n % 5 + 1; ++k) log.push_back(ImportLine(echo));
      log.push_back(ExportLine(echo));
    }
    WriteFile("logs/mutil.log", CrLf(log));
    const std::vector<std::string> night = {"--history", "history.db", "--html", "page.html", "0", "Quiet",
                                            "Harbour", "BBS"};
    ASSERT_EQ(RunVeskarune(dir_.path(), night).exit_status, 0);
    const std::string plant =
        "BEGIN;"
        "WITH RECURSIVE d(x) AS (SELECT '2016-03-01' UNION ALL SELECT date(x, '+1 day') FROM d WHERE x < '2017-02-28'),"
        " e(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM e WHERE n < 30) "
        "INSERT INTO echo_days SELECT x, CASE n WHEN 1 THEN '" + kBridge + "' WHEN 2 THEN '" + kLongName +
        "' ELSE 'ECHO_' || n END, (n * 7 + CAST(strftime('%d', x) AS INTEGER)) % 50, (n * 3) % 20, n % 4 "
        "FROM d, e WHERE x NOT BETWEEN '2016-06-01' AND '2016-06-30' AND x NOT IN ('2017-02-14', '2017-02-15');"
        "INSERT INTO echo_days VALUES('2016-12-01', 'GONE_QUIET', 5, 0, 0);"
        "INSERT OR REPLACE INTO days SELECT date, 1, SUM(incoming), SUM(outgoing), SUM(duplicates), 0, "
        "date || 'T23:00:00', date IN ('2016-09-10', '2017-02-20'), NULL FROM echo_days WHERE date < '2017-03-01' "
        "GROUP BY date;"
        "COMMIT;";
    ASSERT_EQ(Sqlite("history.db", plant), "");
    // The night again, now beside its year; then February's report.
    ASSERT_EQ(RunVeskarune(dir_.path(), night).exit_status, 0);
    const RunResult month = RunVeskarune(
        dir_.path(), {"--history", "history.db", "--period", "2017-02", "--html", "month.html"});
    ASSERT_EQ(month.exit_status, 0) << month.err;
  }

  std::string Page(const char* name) const { return dir_.path() + "/" + name; }

  TempDir dir_;
};

// Every page at every width keeps each rule of tests/page/layout.py; the
// table, too wide for a phone, scrolls in its own box with the name in
// view; on a desktop each row of charts spans the page's width.
TEST_F(PagesOfAYear, EveryWidthKeepsTheLayoutRules) {
  int measured = 0;
  for (const nlohmann::json& found : Layouts({Page("page.html"), Page("month.html")}, "390,768,1280")) {
    const int width = found["width"];
    SCOPED_TRACE(found["page"].get<std::string>() + " at " + std::to_string(width) + " px");
    ++measured;
    EXPECT_EQ(found["viewport"], width);
    EXPECT_EQ(found["findings"], nlohmann::json::array()) << found["findings"].dump(1);
    ASSERT_TRUE(found["table"].is_object());
    if (width == 390) {
      EXPECT_FALSE(found["table"]["fits"]) << "the scrolling was not put to the test";
    }
    ASSERT_GE(found["charts"].size(), 3u);
    if (width != 1280) continue;
    // Charts side by side share a top; each row reaches across the page.
    std::map<long, std::pair<double, double>> rows;
    for (const auto& chart : found["charts"]) {
      auto [it, added] = rows.try_emplace(std::lround(chart["top"].get<double>()), chart["left"], chart["right"]);
      it->second.first = std::min<double>(it->second.first, chart["left"]);
      it->second.second = std::max<double>(it->second.second, chart["right"]);
    }
    const double content = found["content"];
    EXPECT_GT(content, 1100);
    for (const auto& [top, span] : rows) {
      EXPECT_GE(span.second - span.first, 0.9 * content) << "the charts at " << top;
    }
    EXPECT_LT(rows.size(), found["charts"].size()) << "no two charts side by side";
  }
  EXPECT_EQ(measured, 6);
}

// Every part of `text` between `from` and the next `to`.
std::vector<std::string> Between(const std::string& text, const std::string& from, const std::string& to) {
  std::vector<std::string> parts;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1)) {
    const size_t start = at + from.size();
    parts.push_back(text.substr(start, text.find(to, start) - start));
  }
  return parts;
}

// The section of a page whose heading has the id `id`.
std::string SectionOf(const std::string& page, const std::string& id) {
  const size_t at = page.find("<h2 id=\"" + id + "\"");
  return at == std::string::npos ? "" : page.substr(at, page.find("</section>", at) - at);
}

// What the charts say without a pointer: the axis's values, each bar's
// figure and duplicates, partial, missing and quiet days and months drawn
// and named apart, with a key; twelve months, the period's own among them.
TEST_F(PagesOfAYear, TheChartsSayTheirFiguresWithoutHovering) {
  const std::string page = ReadFile("page.html");
  // The busiest echoes: the long name cut, whole in its title, and its
  // duplicate counted beside its figure.
  const std::string busiest = SectionOf(page, "busiest");
  EXPECT_NE(busiest.find("<span class=\"name\" title=\"" + kLongName + "\">" + std::string(48, 'W') + "\xE2\x80\xA6"),
            std::string::npos);
  EXPECT_NE(busiest.find("<span class=\"figure\">12 <span class=\"dupes\">1 duplicate</span>"), std::string::npos)
      << busiest;

  // The last 30 days: 2017-01-31 to 2017-03-01, 14 and 15 February missing,
  // 20 February and the run's own day partial; an axis from 0 to a round
  // top; the first and the last day under the columns; a key of each kind.
  const std::string recent = SectionOf(page, "recent");
  EXPECT_EQ(Between(recent, "<g class=\"column", "\"").size(), 30u);
  EXPECT_EQ(Between(recent, "<g class=\"column missing", "\"").size(), 2u);
  EXPECT_EQ(Between(recent, "<g class=\"column partial", "\"").size(), 2u);
  EXPECT_NE(recent.find("<title>2017-02-14: not recorded</title>"), std::string::npos);
  std::smatch axis;
  ASSERT_TRUE(std::regex_search(recent, axis, std::regex("<div class=\"axis\"[^>]*><span>(\\w+)</span><span>(\\w+)</span>"
                                                         "<span>0</span></div>")))
      << recent;
  EXPECT_NE(recent.find("The axis runs from 0 to "), std::string::npos);
  EXPECT_EQ(Between(recent, "<div class=\"ticks\" aria-hidden=\"true\"><span>", "</div>"),
            std::vector<std::string>{"2017-01-31</span><span>2017-03-01</span>"});
  for (const char* key : {"incoming", "outgoing", "duplicates", "partial: not seen whole", "not recorded"}) {
    EXPECT_NE(recent.find(std::string("</svg>") + key + "</li>"), std::string::npos) << key;
  }
  EXPECT_NE(recent.find("Not in the history: <time datetime=\"2017-02-14\">2017-02-14</time>..<time "
                        "datetime=\"2017-02-15\">2017-02-15</time>."),
            std::string::npos);
  EXPECT_NE(recent.find("Partial, not seen whole: <time datetime=\"2017-02-20\">2017-02-20</time>, <time "
                        "datetime=\"2017-03-01\">2017-03-01</time>."),
            std::string::npos);

  // Twelve months, April 2016 to March 2017: June missing, September and
  // February not whole, March so far; every month's label under it.
  const std::string months = SectionOf(page, "months");
  EXPECT_EQ(Between(months, "<g class=\"column", "\"").size(), 12u);
  EXPECT_EQ(Between(months, "<div class=\"ticks every\" aria-hidden=\"true\">", "</div>"),
            std::vector<std::string>{"<span>Apr</span><span>May</span><span>Jun</span><span>Jul</span><span>Aug</span>"
                                     "<span>Sep</span><span>Oct</span><span>Nov</span><span>Dec</span><span>Jan</span>"
                                     "<span>Feb</span><span>Mar</span>"});
  EXPECT_NE(months.find("<g class=\"column missing\"><title>June 2016: not recorded (0 of 30 days recorded)"),
            std::string::npos)
      << months;
  EXPECT_NE(months.find("Not whole: June 2016: 0 of 30 days recorded; September 2016: 30 of 30 days recorded, 1 "
                        "partial; February 2017: 26 of 28 days recorded, 1 partial; March 2017: 1 of 1 day recorded, "
                        "1 partial."),
            std::string::npos)
      << months;
  EXPECT_EQ(months.find("stressed"), std::string::npos);

  // February's page: its own days, February stressed among the months,
  // the changes against January with their per cent.
  const std::string month = ReadFile("month.html");
  EXPECT_EQ(Between(SectionOf(month, "months"), "<g class=\"column", "\"").size(), 12u);
  EXPECT_EQ(Between(SectionOf(month, "months"), " stressed\"><title>", ":"), std::vector<std::string>{"February 2017"});
  EXPECT_NE(month.find("<p class=\"more\">Change: against January 2017.</p>"), std::string::npos);
  EXPECT_TRUE(std::regex_search(month, std::regex("<span class=\"change\">[-+]\\d+ \\([-+]?\\d+ %\\)</span>")));
  EXPECT_TRUE(std::regex_search(
      month, std::regex("<th scope=\"row\"><span class=\"name\" title=\"ECHO_30\">ECHO_30</span></th>(<td>[^<]*</td>){5}"
                        "<td>[-+]?\\d+ \\([-+]?\\d+ %\\)</td></tr>")))
      << SectionOf(month, "every");
}

}  // namespace
}  // namespace vk::test
