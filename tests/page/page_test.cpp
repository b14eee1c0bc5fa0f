// The page of --html as a reader gets it: checked by the HTML checker
// Debian ships (tidy), and opened in a real browser (headless Chromium),
// whose rendered DOM and screenshot are read back.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "../e2e/e2e_util.h"
#include "layout.h"

namespace fs = std::filesystem;

namespace vk::test {
namespace {

// tidy's findings on the page: none when it is valid HTML5.
std::string TidyFindings(const std::string& page) {
  auto [out, status] = CommandOutput("tidy -q -e '" + page + "' 2>&1");
  return status == 0 ? "" : out + "(tidy's status " + std::to_string(status) + ")";
}

// Headless Chromium as the machine's probe starts it: no sandbox (root),
// no network of its own, a fresh profile. The run has a bound of its own.
std::string Chromium(const std::string& arguments) {
  static int profile = 0;
  const std::string dir = ProcessFolder() + "/chromium-" + std::to_string(profile++);
  auto [out, status] = CommandOutput("timeout 120 chromium --headless --no-sandbox --disable-gpu --disable-quic "
                              "--no-first-run --disable-background-networking --disable-component-update "
                              "--disable-sync --user-data-dir='" + dir + "' " + arguments + " 2>/dev/null");
  fs::remove_all(dir);
  EXPECT_EQ(status, 0) << "chromium " << arguments;
  return out;
}

// The distinct colours (0xRRGGBB) of a PNG file (8-bit RGB or RGBA, as
// Chromium writes its screenshots); none when it cannot be read.
std::set<uint32_t> Colours(const std::string& png) {
  if (png.size() < 8 || png.compare(1, 3, "PNG") != 0) return {};
  uint32_t width = 0, height = 0;
  int channels = 0;
  std::string data;
  auto be32 = [&](size_t at) {
    return uint32_t{static_cast<unsigned char>(png[at])} << 24 | uint32_t{static_cast<unsigned char>(png[at + 1])} << 16 |
           uint32_t{static_cast<unsigned char>(png[at + 2])} << 8 | static_cast<unsigned char>(png[at + 3]);
  };
  for (size_t at = 8; at + 8 <= png.size();) {
    const uint32_t length = be32(at);
    const std::string type = png.substr(at + 4, 4);
    if (type == "IHDR") {
      width = be32(at + 8), height = be32(at + 12);
      if (png[at + 16] != 8) return {};
      channels = png[at + 17] == 6 ? 4 : png[at + 17] == 2 ? 3 : 0;
    } else if (type == "IDAT") {
      data += png.substr(at + 8, length);
    }
    at += 12 + length;
  }
  if (channels == 0) return {};
  const size_t stride = size_t{width} * channels;
  std::string raw((stride + 1) * height, '\0');
  uLongf size = raw.size();
  if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                 data.size()) != Z_OK) {
    return {};
  }
  // Undo each row's filter, then count the pixels.
  std::vector<unsigned char> previous(stride), row(stride);
  std::set<uint32_t> pixels;
  for (uint32_t y = 0; y < height; ++y) {
    const auto* in = reinterpret_cast<const unsigned char*>(raw.data()) + y * (stride + 1);
    for (size_t x = 0; x < stride; ++x) {
      const int a = x >= size_t(channels) ? row[x - channels] : 0, b = previous[x],
                c = x >= size_t(channels) ? previous[x - channels] : 0;
      int predicted = 0;
      switch (in[0]) {
        case 1: predicted = a; break;
        case 2: predicted = b; break;
        case 3: predicted = (a + b) / 2; break;
        case 4: {
          const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
      }
      row[x] = static_cast<unsigned char>(in[1 + x] + predicted);
    }
    for (size_t x = 0; x + 2 < stride; x += channels) pixels.insert(row[x] << 16 | row[x + 1] << 8 | row[x + 2]);
    previous.swap(row);
  }
  return pixels;
}

// SHA-256 of a file in base64, as a content security policy names a hash:
// worked out by sha256sum, not by the program's own code.
std::string Sha256Base64OfFile(const std::string& path) {
  const std::string hex = CommandOutput("sha256sum '" + path + "'").out.substr(0, 64);
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) group |= static_cast<unsigned char>(bytes[i + 2]);
    for (size_t k = 0; k < 4; ++k) text += i + k <= bytes.size() ? kDigits[(group >> (18 - 6 * k)) & 63] : '=';
  }
  return text;
}

struct Row {
  std::string name;
  int64_t incoming, outgoing, duplicates;
  std::string in_share, out_share;
};

// The rows of the page's table, from the DOM the browser built.
std::vector<Row> TableRows(const std::string& dom) {
  static const std::regex row(
      "<tr><th scope=\"row\"><span class=\"name\" title=\"[^\"]*\">(.*?)</span></th><td>(\\d+)</td>"
      "<td>([0-9.]+%)</td><td>(\\d+)</td><td>([0-9.]+%)</td><td>(\\d+)</td>");
  std::vector<Row> rows;
  for (auto m = std::sregex_iterator(dom.begin(), dom.end(), row); m != std::sregex_iterator(); ++m) {
    rows.push_back(Row{(*m)[1], std::stoll((*m)[2]), std::stoll((*m)[4]), std::stoll((*m)[6]), (*m)[3], (*m)[5]});
  }
  return rows;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A bar of the busiest echoes' chart as drawn: its echo and the lengths of
// its three parts, in the units of its SVG's width.
struct DrawnBar {
  std::string name;
  double width, incoming, outgoing, duplicates;
};

// The busiest echoes' bars, from the page's HTML or the browser's DOM.
std::vector<DrawnBar> DrawnBars(const std::string& page) {
  static const std::regex bar(
      "<li><span class=\"name\" title=\"(.*?)\">.*?<svg[^>]* viewBox=\"0 0 ([0-9.]+) [0-9.]+\"[^>]*>.*?"
      "<rect class=\"in\"[^>]* width=\"([0-9.]+)\"[^>]*>(?:</rect>)?"
      "<rect class=\"out\"[^>]* width=\"([0-9.]+)\"[^>]*>(?:</rect>)?<rect class=\"dupes\"[^>]* width=\"([0-9.]+)\"");
  std::vector<DrawnBar> bars;
  for (auto m = std::sregex_iterator(page.begin(), page.end(), bar); m != std::sregex_iterator(); ++m) {
    bars.push_back(DrawnBar{(*m)[1], std::stod((*m)[2]), std::stod((*m)[3]), std::stod((*m)[4]), std::stod((*m)[5])});
  }
  return bars;
}

// The bars are the table's first rows, in its order, their lengths in
// proportion to the figures: the longest drawn, incoming and outgoing
// together or duplicates alone, spans the chart, and none runs past it.
void ExpectBarsToScale(const std::vector<DrawnBar>& bars, const std::vector<Row>& rows) {
  ASSERT_LE(bars.size(), rows.size());
  int64_t longest = 0;
  for (size_t i = 0; i < bars.size(); ++i) {
    longest = std::max({longest, rows[i].incoming + rows[i].outgoing, rows[i].duplicates});
  }
  for (size_t i = 0; i < bars.size(); ++i) {
    const DrawnBar& drawn = bars[i];
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(drawn.name, rows[i].name);
    EXPECT_EQ(drawn.width, 1000.0);
    const double scale = drawn.width / static_cast<double>(std::max<int64_t>(longest, 1));
    EXPECT_NEAR(drawn.incoming, static_cast<double>(rows[i].incoming) * scale, 0.01);
    EXPECT_NEAR(drawn.outgoing, static_cast<double>(rows[i].outgoing) * scale, 0.01);
    EXPECT_NEAR(drawn.duplicates, static_cast<double>(rows[i].duplicates) * scale, 0.01);
    EXPECT_LE(drawn.incoming + drawn.outgoing, drawn.width + 0.01);
    EXPECT_LE(drawn.duplicates, drawn.width + 0.01);
  }
}

// The sample's page, two nights in, with a history: valid HTML5, and in
// the browser a page of no script whose table holds the export's figures,
// whose bar chart has a group per busiest echo with lengths in proportion,
// and whose screenshot shows something.
TEST(Page, TheSampleAsTheBrowserRendersIt) {
  TempDir dir;
  fs::copy(VESKARUNE_SOURCE_DIR "/examples/bbs", dir.path(), fs::copy_options::recursive);
  const std::vector<std::string> outputs = {"--json", "day.json", "--history", "history.db", "--html", "page.html"};
  auto args = [&](const char* days) {
    std::vector<std::string> all = outputs;
    all.insert(all.end(), {days, "Quiet", "Harbour", "BBS"});
    return all;
  };
  EXPECT_EQ(RunVeskarune(dir.path(), args("2"), "2026-12-10 23:00:00").exit_status, 0);
  RunResult run = RunVeskarune(dir.path(), args("3"), "2026-12-12 09:30:00");
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(TidyFindings("page.html"), "");

  const std::string page = dir.path() + "/page.html";
  const std::string dom = Chromium("--dump-dom 'file://" + page + "'");
  EXPECT_EQ(Count(dom, "<script"), 0u);
  EXPECT_NE(dom.find("<h1>Quiet Harbour BBS</h1>"), std::string::npos);

  // The table: every echo of the export with its figures, by traffic.
  const nlohmann::json json = nlohmann::json::parse(ReadFile("day.json"));
  const std::vector<Row> rows = TableRows(dom);
  EXPECT_EQ(rows.size(), json["echoes"].size());
  std::map<std::string, std::array<int64_t, 3>> from_json, from_page;
  for (const auto& echo : json["echoes"]) {
    from_json[echo["name"]] = {echo["incoming"], echo["outgoing"], echo["duplicates"]};
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    from_page[rows[i].name] = {rows[i].incoming, rows[i].outgoing, rows[i].duplicates};
    if (i > 0) {
      EXPECT_GE(rows[i - 1].incoming + rows[i - 1].outgoing, rows[i].incoming + rows[i].outgoing) << rows[i].name;
    }
  }
  EXPECT_EQ(from_page, from_json);
  // Shares as the report writes them.
  const std::string report = ReadFile("countech.rpt");
  auto right = [](const std::string& text, size_t width) {
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
  };
  for (const Row& row : rows) {
    if (row.name != "FN_SYSOP" && row.name != "LOCAL") continue;
    const std::string shares = " :" + right(std::to_string(row.incoming), 5) + " " +
                               right(row.in_share.substr(0, row.in_share.size() - 1), 8) + "%" +
                               right(std::to_string(row.outgoing), 5) + " " +
                               right(row.out_share.substr(0, row.out_share.size() - 1), 8) + "%";
    EXPECT_NE(report.find(row.name + std::string(40 - row.name.size(), '.') + shares), std::string::npos) << shares;
  }

  // The bar chart: a bar per busiest echo, in the table's order, with
  // the bars' lengths in proportion to the figures, the longest the
  // chart's width.
  const std::vector<DrawnBar> bars = DrawnBars(dom);
  EXPECT_EQ(bars.size(), std::min<size_t>(25, rows.size()));
  EXPECT_EQ(Count(dom, "<figure class=\"chart bars\">"), 1u);
  ExpectBarsToScale(bars, rows);
  EXPECT_NE(dom.find("and " + std::to_string(rows.size() - bars.size()) + " more echoes"), std::string::npos);

  // The days of the run, the history's last 30 days (of which it holds
  // 12-08 to 12-10) and 12 months, and the history's lists.
  const auto columns = [&](const std::string& id) {
    const size_t at = dom.find("<h2 id=\"" + id + "\"");
    const std::string part = at == std::string::npos ? "" : dom.substr(at, dom.find("</section>", at) - at);
    return std::pair(Count(part, "<g class=\"column"), Count(part, "<g class=\"column missing"));
  };
  EXPECT_EQ(columns("days"), std::pair(json["days"].size(), size_t{0}));
  EXPECT_EQ(columns("recent"), std::pair(size_t{30}, size_t{27}));
  EXPECT_EQ(columns("months"), std::pair(size_t{12}, size_t{11}));
  EXPECT_EQ(Count(dom, "<svg class=\"spark\""), rows.size());
  EXPECT_NE(dom.find("<h2 id=\"quiet\">Quiet echoes</h2>"), std::string::npos);
  EXPECT_NE(dom.find("<h2 id=\"new\">New echoes</h2>"), std::string::npos);

  // The style sheet is the one the page's policy allows, byte for byte:
  // a browser drops any other.
  const std::string html = ReadFile("page.html");
  const size_t style = html.find("<style>") + 7;
  WriteFile("style.css", html.substr(style, html.find("</style>") - style));
  EXPECT_NE(html.find("style-src 'sha256-" + Sha256Base64OfFile("style.css") + "'"), std::string::npos);

  // The screenshot shows the page in its own colours (its background, the
  // incoming bars), on a phone's width too.
  for (const char* size : {"1000,2000", "390,844"}) {
    const std::string shot = dir.path() + "/shot.png";
    Chromium("--window-size=" + std::string(size) + " --screenshot='" + shot + "' 'file://" + page + "'");
    const std::set<uint32_t> colours = Colours(ReadFile(shot));
    EXPECT_GT(colours.size(), 50u) << size;
    EXPECT_TRUE(colours.count(0xfbfbf8)) << size << ": not the page's background";
    EXPECT_TRUE(colours.count(0x2f6fbd)) << size << ": not the incoming bars' colour";
  }
}

// The busiest echoes' chart of a night's page: 25 bars at most, the rest
// counted under it, and the bars drawn to one scale that the longest fills,
// a storm of duplicates included. A page of one day has no chart of days.
TEST(Page, TheBusiestEchoesAreDrawnToScale) {
  auto echoes = [](int count) {
    std::vector<std::string> log = {kSessionStart};
    for (int n = 1; n <= count; ++n) {
      const std::string echo = "ECHO_" + std::to_string(n);
      for (int k = 0; k < n % 4 + 1; ++k) log.push_back(ImportLine(echo));
      if (n % 3 == 0) log.insert(log.end(), {ExportLine(echo), DupeLine(echo)});
    }
    return log;
  };
  std::vector<std::string> storm = {kSessionStart, ImportLine("STORM"), ExportLine("STORM")};
  for (int k = 0; k < 20; ++k) storm.push_back(DupeLine("STORM"));
  for (int k = 0; k < 5; ++k) storm.push_back(ImportLine("CALM"));
  struct Case {
    const char* what;
    std::vector<std::string> log;
    size_t echoes, bars;
    std::string more;  // the line under the bars; empty for none
  };
  const Case cases[] = {
      {"25 echoes", echoes(25), 25, 25, ""},
      {"26 echoes", echoes(26), 26, 25, "and 1 more echo, in the table below."},
      {"27 echoes", echoes(27), 27, 25, "and 2 more echoes, in the table below."},
      {"an echo of 2 messages and 20 duplicates", storm, 2, 2, ""},
      {"one message alone fills the chart", {kSessionStart, ImportLine("ONE")}, 1, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFile("logs/mutil.log", CrLf(c.log));
    const RunResult run = RunVeskarune(dir.path(), {"--html", "page.html", "0", "My", "BBS"});
    EXPECT_EQ(run.exit_status, 0) << run.err;
    const std::string page = ReadFile("page.html");
    const std::vector<Row> rows = TableRows(page);
    EXPECT_EQ(rows.size(), c.echoes);
    const std::vector<DrawnBar> bars = DrawnBars(page);
    EXPECT_EQ(bars.size(), c.bars);
    ExpectBarsToScale(bars, rows);
    std::smatch more;
    const bool found = std::regex_search(page, more, std::regex("<p class=\"more\">(and [^<]*)</p>"));
    EXPECT_EQ(found ? more.str(1) : "", c.more);
    EXPECT_EQ(page.find("<h2 id=\"days\">"), std::string::npos);
  }
}

// Many echoes: the page and the JSON go out a piece at a time, and each
// piece once: one document, one row or entry per echo, a size in bounds.
TEST(Page, ThreeThousandEchoesOnePageOneExport) {
  TempDir dir;
  std::vector<std::string> log = {kSessionStart};
  for (int i = 0; i < 3000; ++i) log.push_back(ImportLine("ECHO_WITH_A_LONGER_NAME_" + std::to_string(i)));
  WriteFile("logs/mutil.log", CrLf(log));
  RunResult run = RunVeskarune(dir.path(), {"--html", "page.html", "--json", "day.json", "0", "My", "BBS"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  // The sizes first: a writer that repeats its pieces makes files of
  // gigabytes, which tidy and the parser would take many minutes over.
  const std::string page = ReadFile("page.html");
  EXPECT_GT(page.size(), 256u << 10);  // more than one piece
  ASSERT_LT(page.size(), 2u << 20);
  const std::string json = ReadFile("day.json");
  ASSERT_LT(json.size(), 1u << 20);
  EXPECT_EQ(Count(page, "<!DOCTYPE html>"), 1u);
  EXPECT_EQ(TidyFindings("page.html"), "");
  EXPECT_EQ(TableRows(page).size(), 3000u);
  EXPECT_EQ(nlohmann::json::parse(json)["echoes"].size(), 3000u);
}

// Names from the log are hostile: they come through as text and add no
// element, bytes that are not UTF-8 become U+FFFD, and the page is valid.
// A run that found no session of its day, or that did not complete, says so.
TEST(Page, HostileNamesComeThroughAsText) {
  VK_NOT_FOR_THE_WINDOWS_PROGRAM("a word with double quotes reaches a Windows program through its command line, split by the program's own rules rather than as the Linux word");
  // A BBS name that closes the title and opens a redirect: the title is
  // text, and the head holds the page's own elements only.
  {
    TempDir dir;
    WriteFile("logs/mutil.log", CrLf({kSessionStart, ImportLine("A")}));
    RunResult run = RunVeskarune(dir.path(), {"--html", "page.html", "0", "</title><meta", "http-equiv=\"refresh\"",
                                              "content=\"0;url=https://example.invalid/\">"});
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(TidyFindings("page.html"), "");
    const std::string dom = Chromium("--dump-dom 'file://" + dir.path() + "/page.html'");
    const size_t head = dom.find("<head>"), end = dom.find("</head>");
    ASSERT_NE(end, std::string::npos) << dom;
    std::string inside = dom.substr(head + 6, end - head - 6);
    inside = std::regex_replace(inside, std::regex("<style>[^<]*</style>"), "");
    const std::string title = "<title>&lt;/title&gt;&lt;meta http-equiv=\"refresh\" "
                              "content=\"0;url=https://example.invalid/\"&gt;: echomail from 2017-03-01 to "
                              "2017-03-01</title>";
    EXPECT_NE(inside.find(title), std::string::npos) << inside;
    inside.erase(inside.find(title), title.size());
    EXPECT_EQ(Count(inside, "refresh"), 0u) << inside;
    EXPECT_EQ(std::regex_replace(inside, std::regex("<meta [^>]*>|\\s"), "M").find_first_not_of('M'),
              std::string::npos)
        << inside;
    EXPECT_EQ(Count(inside, "<meta "), 3u) << inside;
  }
  TempDir dir;
  // A name ends at a space: the attribute-injection takes slashes instead.
  const std::vector<std::string> names = {"<script>alert(1)</script>", "\"><img/src=x/onerror=alert(1)>",
                                          "a&b'c", "CAF\xC9", "PLAIN"};
  std::vector<std::string> log = {kSessionStart};
  for (const std::string& name : names) log.insert(log.end(), {ImportLine(name), ExportLine(name)});
  WriteFile("logs/mutil.log", CrLf(log));
  RunResult run = RunVeskarune(dir.path(), {"--html", "page.html", "0", "My", "BBS"});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(TidyFindings("page.html"), "");
  const std::string dom = Chromium("--dump-dom 'file://" + dir.path() + "/page.html'");
  EXPECT_EQ(Count(dom, "<script"), 0u);
  EXPECT_EQ(Count(dom, "<img"), 0u);
  std::vector<std::string> shown;
  for (const Row& row : TableRows(dom)) shown.push_back(row.name);
  EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()),
            (std::set<std::string>{"&lt;script&gt;alert(1)&lt;/script&gt;", "\"&gt;&lt;img/src=x/onerror=alert(1)&gt;",
                                   "a&amp;b'c", "CAF\xEF\xBF\xBD", "PLAIN"}));

  struct Case {
    const char* what;
    std::vector<std::string> log;
    std::function<void()> plant;
    std::string note;
  };
  const Case cases[] = {
      {"no session of the day", {kOtherDayStart, ImportLine("A")}, [] {},
       "No session of 2017-03-01 was found in the log: nothing was counted."},
      {"a run that did not complete", {kSessionStart, ImportLine("A")}, [] { fs::create_directory("logread1.txt"); },
       "This run did not complete"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir other;
    WriteFile("logs/mutil.log", CrLf(c.log));
    c.plant();
    RunVeskarune(other.path(), {"--html", "page.html", "0", "My", "BBS"});
    EXPECT_NE(ReadFile("page.html").find("<p class=\"note\">" + c.note), std::string::npos) << ReadFile("page.html");
    EXPECT_EQ(TidyFindings("page.html"), "");
  }
}

}  // namespace
}  // namespace vk::test

namespace vk::test {
namespace {

// A run of a month of days, and an echo whose name is wider than any
// phone: its page, measured in the browser on a phone (390 pixels wide) and
// a desktop (1280), keeps every rule of tests/page/layout.py: the days'
// labels and the cut name inside their boxes, nothing sticking out.
TEST(Page, AMonthOfDaysAndAWideNameFitAPhoneAndADesktop) {
  TempDir dir;
  const std::string wide_name(70, 'W');  // the widest letter, past any label's room
  std::vector<std::string> log = {kSessionStart};
  for (int k = 0; k < 40; ++k) log.push_back(ImportLine(wide_name));
  log.insert(log.end(), {ImportLine("GENERAL"), ExportLine("GENERAL"), ImportLine("\xE5\xA4\xA7\xE5\xAD\xA6")});
  // A month of days: narrow columns, whose labels reach the chart's edges.
  for (int day = 2; day <= 31; ++day) {
    char date[16];
    std::snprintf(date, sizeof date, "Mar %02d 2017", day);
    log.insert(log.end(), {kSessionStart.substr(0, 40) + date, ImportLine("GENERAL")});
  }
  WriteFile("logs/mutil.log", CrLf(log));
  // Run once the month is over: a day after the run's own opens no day.
  const RunResult run = RunVeskarune(dir.path(), {"--html", "page.html", "31", "My", "BBS"}, "2017-04-01 10:00:00");
  ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
  const std::vector<nlohmann::json> layouts = Layouts({dir.path() + "/page.html"}, "390,1280");
  ASSERT_EQ(layouts.size(), 2u);
  for (const nlohmann::json& layout : layouts) {
    EXPECT_EQ(layout["findings"], nlohmann::json::array()) << layout["width"] << ": " << layout["findings"].dump(1);
    EXPECT_EQ(layout["charts"].size(), 2u);  // the busiest echoes, each day
  }
  // The whole name is the bar's title, for a reader who points at it.
  EXPECT_NE(ReadFile("page.html").find("<span class=\"name\" title=\"" + wide_name + "\">"), std::string::npos);
}

}  // namespace
}  // namespace vk::test
