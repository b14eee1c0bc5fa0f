// What a user reads about the program: --help, the manual as man shows it
// (rendered by groff) and the README. They must tell the same story, and
// tell all of it: every option, exit status and message.
#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "run/exit_status.h"
#include "sequence/command_line.h"
#include "sequence/outputs.h"
#include "test_util.h"

namespace vk::test {
namespace {

// VESKARUNE_SOURCE_DIR has to be defined by the build as a string literal. The commands below put
// the path in single quotes, so it may contain spaces.
const std::string kManual = std::string(VESKARUNE_SOURCE_DIR) + "/docs/veskarune.1";

// `text` with every run of white space made one space, trimmed.
std::string Squeezed(std::string_view text) {
  std::string out;
  for (char c : text) {
    const bool space = c == ' ' || c == '\n' || c == '\t' || c == '\r';
    if (!space) {
      // A space is written only after another character, so leading white space vanishes and a run
      // leaves one space: "\n a \t b\n" becomes "a b" once the end is trimmed.
      out += c;
    } else if (!out.empty() && out.back() != ' ') {
      out += ' ';
    }
  }
  // The loop never writes two spaces in a row, so at most one can be left at the end.
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string Lower(std::string text) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes above 127 have where char is signed.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The manual as man shows it, in plain text: lines long enough that no
// paragraph is hyphenated, no bold or underline.
std::string RenderedManual() {
  // Standard error is joined to the output, so when groff fails its own message appears in the
  // failed expectation. The -P option hands the letters after it to the output driver, which is
  // what turns off the overstriking for bold and underline.
  CommandResult rendered = CommandOutput("groff -man -Tascii -rLL=250n -rHY=0 -P-cbou '" + kManual + "' 2>&1");
  EXPECT_EQ(rendered.status, 0) << rendered.out;
  return rendered.out;
}

// The lines of `text` after the line `heading` up to the next line that
// `is_heading` takes for one.
template <typename IsHeading>
std::string Section(const std::string& text, std::string_view heading, IsHeading is_heading) {
  // Works line by line, and the order of the three tests matters: the end is looked for first,
  // then the line is added, and only then is the heading recognised. The heading itself is
  // therefore neither taken for the end of its own section nor copied into the result.
  std::string section;
  bool inside = false;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    // A last line without a newline still counts; `at` then moves past the end of the text and the
    // loop stops.
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + at, end - at);
    if (inside && is_heading(line)) break;
    if (inside) section.append(line).append("\n");
    if (line == heading) inside = true;
    at = end + 1;
  }
  // ASSERT cannot be used in a function that returns a value, so a missing heading is recorded as
  // a failure and the caller goes on with an empty section.
  EXPECT_TRUE(inside) << "no section " << heading;
  return section;
}

// The manual's headings stand at the left margin; its running head and
// foot name the page.
bool ManualHeading(std::string_view line) {
  // The test for an empty line has to come first, because line[0] of an empty view is undefined.
  return !line.empty() && line[0] != ' ' && line.find("VESKARUNE(1)") == std::string_view::npos;
}
std::string ManualSection(const std::string& manual, std::string_view heading) {
  return Section(manual, heading, ManualHeading);
}

std::string ReadmeSection(const std::string& readme, std::string_view heading) {
  // Deeper headings stay inside the section: "### " does not start with "## ", since its third
  // character is another "#".
  return Section(readme, heading, [](std::string_view line) { return line.starts_with("## "); });
}

// The help's "Exit status:" paragraph.
std::string HelpSection(const std::string& help, std::string_view heading) {
  // The first empty line ends the section, so a paragraph split in two would lose its second half
  // to the tests.
  return Section(help, heading, [](std::string_view line) { return line.empty(); });
}

// The two synopsis lines as they stand in `text`: from the first
// "veskarune [" to the end of "veskarune --help | --version", in small
// letters (the manual writes FILE as file).
std::string Synopsis(const std::string& text) {
  // Squeezing comes first so that each document may break the synopsis at a different place and
  // still give the same text.
  const std::string squeezed = Lower(Squeezed(text));
  const size_t from = squeezed.find("veskarune [");
  const std::string last = "veskarune --help | --version";
  const size_t to = squeezed.find(last, from);
  // The search for the end starts at `from`; if that is npos the second search fails as well. The
  // returned marker then shows up in the failed comparison.
  if (from == std::string::npos || to == std::string::npos) return "(no synopsis)";
  return squeezed.substr(from, to + last.size() - from);
}

// The member initialisers do the work: creating one of these runs groff and reads the README, so
// each test that needs the texts creates it once.
struct Documents {
  std::string help = UsageText();
  std::string manual = RenderedManual();
  std::string readme = ReadFile(std::string(VESKARUNE_SOURCE_DIR) + "/README.md");
};

TEST(Manual, RendersWithoutWarningsAndHasEverySection) {
  // With -ww groff gives all its warnings and with -z it prints no page, so any output at all is a
  // complaint about the source.
  CommandResult warnings = CommandOutput("groff -ww -z -man '" + kManual + "' 2>&1");
  EXPECT_EQ(warnings.status, 0);
  EXPECT_EQ(warnings.out, "");

  std::vector<std::string> headings;
  const std::string manual = RenderedManual();
  for (size_t at = 0; at < manual.size();) {
    size_t end = manual.find('\n', at);
    if (end == std::string::npos) end = manual.size();
    const std::string line = manual.substr(at, end - at);
    if (ManualHeading(line)) headings.push_back(line);
    at = end + 1;
  }
  // The whole list is compared, order included, so a section added to the manual has to be added
  // here too.
  EXPECT_EQ(headings, (std::vector<std::string>{"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "FILES",
                                                 "ENVIRONMENT", "DIAGNOSTICS", "EXAMPLES", "SEE ALSO"}));
}

TEST(Docs, TheSynopsisIsTheSameEverywhere) {
  const Documents docs;
  // The help serves as the reference; the manual and the README are compared with it, not with a
  // copy kept in the test.
  const std::string help = Synopsis(docs.help);
  EXPECT_TRUE(help.starts_with("veskarune [--log file]... [--rotated] [--json file]")) << help;
  for (const OutputFormat& f : OutputFormats()) {
    // "file" is in small letters here because Synopsis has already folded the text.
    EXPECT_NE(help.find("[" + std::string(f.option) + " file]"), std::string::npos) << f.option;
  }
  EXPECT_EQ(Synopsis(ManualSection(docs.manual, "SYNOPSIS")), help);
  EXPECT_EQ(Synopsis(docs.readme), help);
  // The other way to give an option its file.
  for (const std::string* text : {&docs.help, &docs.manual, &docs.readme}) {
    EXPECT_NE(Lower(*text).find("--json=file"), std::string::npos) << *text;
  }
}

TEST(Docs, WhatIsCountedIsTheSameEverywhere) {
  const Documents docs;
  // The introduction is all that stands before the first second-level heading.
  const std::string readme_intro = docs.readme.substr(0, docs.readme.find("\n## "));
  const std::string manual_name = ManualSection(docs.manual, "NAME");
  const std::string manual_description = ManualSection(docs.manual, "DESCRIPTION");
  for (const std::string& text : {docs.help, manual_description, readme_intro}) {
    const std::string squeezed = Squeezed(text);
    EXPECT_NE(squeezed.find("first"), std::string::npos) << squeezed;
    EXPECT_NE(squeezed.find("session"), std::string::npos) << squeezed;
    EXPECT_NE(squeezed.find("to the end of the log"), std::string::npos) << squeezed;
    EXPECT_NE(squeezed.find("the messages imported, exported and duplicated per echo, and the unknown inbound files"),
              std::string::npos)
        << squeezed;
  }
  // The NAME section must match as a whole, while the texts above need only contain their phrases.
  EXPECT_EQ(Squeezed(manual_name),
            "veskarune - echomail report from a day's first mail utility session to the end of the log");
}

TEST(Docs, EveryExitStatusIsExplained) {
  const Documents docs;
  // Death by a signal is documented as the base plus the signal's number, so those statuses are
  // computed from the platform's own constants.
  const int statuses[] = {kExitComplete,
                          kExitDamaged,
                          kExitUsage,
                          kExitBusy,
                          kExitFatal,
                          kExitSignalBase + SIGTERM,
                          kExitSignalBase + SIGINT,
                          kExitSignalBase + SIGHUP};
  const std::string sections[] = {HelpSection(docs.help, "Exit status:"), ManualSection(docs.manual, "EXIT STATUS"),
                                  ReadmeSection(docs.readme, "## Exit status")};
  for (const std::string& section : sections) {
    for (int status : statuses) {
      // Finds the status only as a number of its own: 1 is not found inside 143, nor in a sum such
      // as 128+1, because neither a digit nor "+" may come before it.
      const std::regex word("(^|[^0-9+])" + std::to_string(status) + "([^0-9]|$)");
      EXPECT_TRUE(std::regex_search(section, word)) << status << " in\n" << section;
    }
  }
}

TEST(Docs, EveryOptionIsExplained) {
  const Documents docs;
  std::vector<std::string> with_file = {"--log"};
  // Taking the options from OutputFormats() means a new output format fails here until all three
  // documents describe it.
  for (const OutputFormat& f : OutputFormats()) with_file.emplace_back(f.option);
  const std::string help = docs.help;
  const std::string options = ManualSection(docs.manual, "OPTIONS");
  for (const std::string& option : with_file) {
    // These texts are searched unsqueezed, so the layout counts: in the help, six spaces before
    // the option and at least two after FILE; in the manual, a tag line of its own that shows both
    // ways to give the file.
    EXPECT_NE(help.find("      " + option + " FILE  "), std::string::npos) << option;
    EXPECT_NE(options.find("       " + option + " file, " + option + "=file\n"), std::string::npos) << option;
    EXPECT_NE(docs.readme.find("`" + option + " FILE`"), std::string::npos) << option;
  }
  // The two spaces required after each option keep "--" from being found at the start of
  // "--version" or "--rotated".
  for (const std::string option : {"-h, --help", "--version", "--rotated", "--"}) {
    EXPECT_NE(help.find(" " + option + "  "), std::string::npos) << option;
    // The manual's tag stands on a line of its own, or, when it fits the
    // tag's column ("--"), starts its text's line.
    EXPECT_TRUE(options.find("       " + option + "\n") != std::string::npos ||
                options.find("       " + option + "     ") != std::string::npos)
        << option;
  }
}

// --help fits an 80-column console, and says what the program does with
// several logs: it reads them oldest first, whatever the order given.
TEST(Docs, TheHelpFitsAnEightyColumnConsole) {
  const std::string help = UsageText();
  std::istringstream lines(help);
  // The limit is 79 rather than 80, which leaves the last column of the console free.
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
  const std::string squeezed = Squeezed(help);
  EXPECT_NE(squeezed.find("the files are read as one log, oldest first whatever the order given"), std::string::npos);
  EXPECT_EQ(squeezed.find("in that order"), std::string::npos);
}

TEST(Docs, EveryMessageIsExplained) {
  // These texts are written out by hand, so a message reworded in the program has to be reworded
  // here as well. Many are fragments that leave out the part that varies, such as the address
  // after "$" or the name of a log.
  std::vector<std::string> messages = {
      "File Error - Please Check File EInOutError/File not found",
      "File Error - Please Check File EInOutError/Invalid filename",
      "File Error - Please Check File EInOutError/Access denied",
      "File Error - Please Check File EInOutError/Disk Full",
      "File Error - Please Check File EInOutError/Unknown Run-Time error : 005",
      "File handling error occurred. Details:",
      "Line sort: cannot read",
      "Line sort: cannot create",
      "Line sort: cannot write",
      "Line sort: cannot write a scratch file for",
      "An unhandled exception occurred at $",
      "EInOutError: File not open",
      "veskarune: another run is using this directory",
      "is an invalid integer",
      "veskarune: DAYS must be a whole number of days back, such as 1",
      "veskarune: DAYS is missing:",
      "veskarune: the log",
      "veskarune: no session began on",
      "the compressed data is damaged, found at byte",
      "it is cut short",
      "the database is damaged",
      ".recover",
      "that is the log",
      "writes there too",
      "that is a directory",
      "that is not a regular file",
      "Stopped by SIGTERM: the working files are removed; do not post countech.rpt",
      "holds no day from",
      "cannot read the history",
      "--period must be week, month, YYYY-MM or YYYY-MM-DD..YYYY-MM-DD",
      "the range ends before it begins",
      "beside it was not read: add --rotated to read the rotated logs",
      "is missing: read as empty beside its rotated logs",
      "after today, is counted in",
      "run veskarune again once it has finished",
      "give it with --log too",
      "too many files are open; raise the limit of open files (ulimit -n), or end the programs that hold many",
      "a recording that did not finish left",
      "which only a run that may write the history rolls back (a period report only reads it): the next nightly run "
      "with --history mends it",
      "shares its file with another name",
      "stopped by SIGTERM: the outputs not yet written are as they were; do not post the period report",
  };
  // The usage errors, as the parser words them.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--x", "1"}, {"--json"}, {"--json", "day.json"}, {"1", "--json", "day.json"},
           {"--history", "h.db", "--period", "week", "1"}, {"--period", "week"},
           {"--history", "h.db", "--period", "week", "--log", "x"},
           {"--history", "h.db", "--period", "week", "--days-csv", "x"}, {"--text", "x", "1"}}) {
    // The wording comes from the parser itself, so a changed usage error fails until the documents
    // follow. Each argument list must stay one that the parser refuses: an empty problem would be
    // found in any text and check nothing.
    messages.push_back(ParseCommandLine(args).problem);
  }
  // A set, so that a failure text shared by several formats is looked for once.
  std::set<std::string> failures;
  for (const OutputFormat& f : OutputFormats()) failures.emplace(f.failure);
  messages.insert(messages.end(), failures.begin(), failures.end());

  const Documents docs;
  // Squeezing lets the documents wrap a message over several lines; the messages themselves must
  // then hold single spaces only.
  const std::string diagnostics = Squeezed(ManualSection(docs.manual, "DIAGNOSTICS"));
  const std::string troubleshooting = Squeezed(ReadmeSection(docs.readme, "## Troubleshooting"));
  for (const std::string& message : messages) {
    EXPECT_NE(diagnostics.find(message), std::string::npos) << message;
    EXPECT_NE(troubleshooting.find(message), std::string::npos) << message;
  }
}

TEST(Docs, OneVersionEverywhere) {
  const std::string version = VersionText();
  // ASSERT, because the cut below relies on this exact shape.
  ASSERT_EQ(version, "Veskarune 1.00c\n");
  // Takes what lies between the space and the final newline: the text has 16 characters and its
  // space is at index 9, so 5 characters from index 10 give "1.00c".
  const std::string number = version.substr(version.find(' ') + 1, version.size() - version.find(' ') - 2);
  // Looked for in the manual's source, where the name and number stand together in quotes.
  EXPECT_NE(ReadFile(kManual).find("\"Veskarune " + number + "\""), std::string::npos);
  const std::string changelog = ReadFile(std::string(VESKARUNE_SOURCE_DIR) + "/packaging/changelog");
  // Only the top entry of the changelog is checked, and the closing parenthesis rules out a longer
  // version number.
  EXPECT_TRUE(changelog.starts_with("veskarune (" + number + ") ")) << changelog;
}

// The systemd units the manual shows are the ones the package installs.
TEST(Docs, TheManualShowsTheSystemdExamples) {
  const std::string examples = Squeezed(ManualSection(RenderedManual(), "EXAMPLES"));
  for (const char* unit : {"veskarune.service", "veskarune.timer"}) {
    const std::string text = ReadFile(std::string(VESKARUNE_SOURCE_DIR) + "/examples/systemd/" + unit);
    // Each unit file must appear whole and in one piece, comments included; squeezing both sides
    // takes away the manual's indentation.
    EXPECT_NE(examples.find(Squeezed(text)), std::string::npos) << unit;
  }
}


// Every nightly line a sysop may copy reads the rotated logs and runs at
// the one time the timer has; none needs LC_ALL=C any more.
TEST(Docs, EveryNightlyLineIsTheSame) {
  const Documents docs;
  const std::string manual = RenderedManual();
  size_t lines = 0;
  for (const std::string* text : {&docs.readme, &manual}) {
    std::istringstream in(*text);
    for (std::string line; std::getline(in, line);) {
      // Three stars in a row mark a crontab line that runs every day.
      if (line.find("* * *") == std::string::npos) continue;
      ++lines;
      // The two positions are equal only when nothing but spaces precedes the expected command. A
      // line without that command fails, since the second search gives npos while the first finds
      // a character.
      EXPECT_TRUE(line.find_first_not_of(' ') == line.find("10 0 * * *  cd /bbs && veskarune --rotated "))
          << line;
    }
  }
  // Without a minimum the loops would pass even if no nightly line were found.
  EXPECT_GE(lines, 3u);
  const std::string service = ReadFile(std::string(VESKARUNE_SOURCE_DIR) + "/examples/systemd/veskarune.service");
  // The newline in front of the keys requires them at the start of a line, so a commented-out
  // "#User=" does not count.
  for (const char* part : {"\nUser=", "\nWorkingDirectory=", "veskarune --rotated "}) {
    EXPECT_NE(service.find(part), std::string::npos) << part;
  }
  // 00:10:00 is the same time as the "10 0" of the crontab lines: minute 10 of hour 0.
  EXPECT_NE(ReadFile(std::string(VESKARUNE_SOURCE_DIR) + "/examples/systemd/veskarune.timer").find("00:10:00"),
            std::string::npos);
}

}  // namespace
}  // namespace vk::test
