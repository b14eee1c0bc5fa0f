#include "logscan/logscan.h"
#include "logscan/line_scan.h"
#include "io/system_file.h"
#include "simd/line_masks.h"

#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "names_seen.h"
#include "step_test.h"

namespace vk {
namespace {

using test::CrLf;
using test::ReadFile;
using test::WriteFile;

TEST(ChosenDateText, DaysBackFromToday) {
  Regional english = Regional::English();
  EXPECT_EQ(ChosenDateText(english, {2017, 3, 1}, 0), "Mar 01 2017");
  EXPECT_EQ(ChosenDateText(english, {2017, 3, 1}, 1), "Feb 28 2017");
  EXPECT_EQ(ChosenDateText(english, {2016, 3, 1}, 1), "Feb 29 2016");
  EXPECT_EQ(ChosenDateText(english, {2016, 12, 31}, -1), "Jan 01 2017");
  EXPECT_EQ(ChosenDateText(english, {2017, 3, 1}, INT32_MIN), "Dec 31 9999");  // clamped
  EXPECT_EQ(ChosenDateText(english, {9999, 12, 31}, -1), "Dec 31 9999");
  EXPECT_EQ(ChosenDateText(english, {1, 1, 2}, 1), "Jan 01 0001");
}

TEST(FixChosenDate, TakesTodayFromTheRunsClock) {
  RunState run;
  run.clock = [] { return LocalTime{{2017, 3, 1}, 23, 59, 59}; };
  run.days_back = 1;
  FixChosenDate(run);
  EXPECT_EQ(run.chosen_date_text, "Feb 28 2017");
  run.days_back = -1;
  FixChosenDate(run);
  EXPECT_EQ(run.chosen_date_text, "Mar 02 2017");
}

TEST(ChosenDateText, BeforeYearOneCannotMatchALogLine) {
  Regional english = Regional::English();
  for (int32_t days : {1, 1000, INT32_MAX}) {
    std::string text = ChosenDateText(english, {1, 1, 1}, days);
    EXPECT_GT(text.size(), 11u) << text;
  }
  EXPECT_EQ(ChosenDateText(english, {1, 1, 1}, 1), "Dec 31 -0001");
  Regional short_names = english;
  for (auto& m : short_names.short_months) m = "M";
  EXPECT_GT(ChosenDateText(short_names, {1, 1, 1}, 1).size(), 11u);
}

TEST(IsSessionStart, ComparesElevenCharactersAtColumn41) {
  const std::string start = "------------------ MUTIL v1.12 A48 Wed, Mar 01 2017";
  EXPECT_TRUE(IsSessionStart(start, "Mar 01 2017"));
  EXPECT_TRUE(IsSessionStart(start + " trailing", "Mar 01 2017"));
  EXPECT_FALSE(IsSessionStart(start, "Feb 28 2017"));
  // Fifty characters leave "Mar 01 201" at the date's place, one short of the eleven to compare.
  EXPECT_FALSE(IsSessionStart(start.substr(0, 50), "Mar 01 2017"));  // too short
  // Without the space after MUTIL the word no longer stands alone, and the date moves one place to
  // the left as well.
  EXPECT_FALSE(IsSessionStart("------------------ MUTILv1.12 A48 Wed, Mar 01 2017", "Mar 01 2017"));
}

using test::NamesSeen;

// The scan at the processor's level; every other level must find the same.
NamesSeen Scan(std::string_view text) {
  NamesSeen found;
  ScanLines(text, found.counts, found);
  for (SimdLevel level : UsableLevels()) {
    SCOPED_TRACE(LevelName(level));
    NamesSeen again;
    ScanLinesAt(level, text, again.counts, again);
    for (int list = 0; list < 3; ++list) EXPECT_EQ(again.lists[list], found.lists[list]);
    EXPECT_EQ(again.counts.incoming, found.counts.incoming);
    EXPECT_EQ(again.counts.outgoing, found.counts.outgoing);
    EXPECT_EQ(again.counts.duplicates, found.counts.duplicates);
    EXPECT_EQ(again.counts.unknown_files, found.counts.unknown_files);
  }
  return found;
}

// Null and "" differ: null expects no entry at all, "" expects one entry that is empty.
std::vector<std::string> Names(const char* name) { return name ? std::vector<std::string>{name} : std::vector<std::string>{}; }

TEST(ScanLines, ExtractsNamesAndMarkers) {
  struct Case {
    const char* line;
    bool import;
    const char* import_name;  // null: none passed on
    const char* export_name;  // null: no export
    const char* duplicate_name;
    bool unknown;
  };
  const Case cases[] = {
      {"+ 2017.03.01 10:00:02 Import #12 to GENERAL", true, "GENERAL", nullptr, nullptr, false},
      {"+ 2017.03.01 10:00:02 Import #12 to GENERAL extra", true, "GENERAL", nullptr, nullptr, false},
      {"+ 2017.03.01 10:00:02 Import #9 into nowhere", true, nullptr, nullptr, nullptr, false},
      {"+ 2017.03.01 10:00:02 Import #1 to ", true, "", nullptr, nullptr, false},
      {"+ 2017.03.01 10:00:02 Import #12 to  FSX_GEN", true, "", nullptr, nullptr, false},
      // The name follows the first " to ", not a word that ends in "to".
      {"+ Auto Import #3 to PLUTO_ECHO", true, "PLUTO_ECHO", nullptr, nullptr, false},
      {"+ sent to HUB Import #3 to ECHO", true, "HUB", nullptr, nullptr, false},
      {"+ 2017.03.01 10:00:03 Export GENERAL #3 to 21:1/100", false, nullptr, "GENERAL", nullptr, false},
      {"+ x Export ", false, nullptr, "", nullptr, false},
      {"+ 2017.03.01 10:00:04 Duplicate message found in TESTS", false, nullptr, nullptr, "TESTS", false},
      {"+ 2017.03.01 10:00:04 Duplicate message found in ", false, nullptr, nullptr, "", false},
      // The duplicate name follows the marker itself, not an earlier " in ".
      {"+ Scan in area Duplicate message found in X", false, nullptr, nullptr, "X", false},
      {"+ 2017.03.01 10:00:05 Unknown inbound file 0000FFFE.PKT", false, nullptr, nullptr, nullptr, true},
      {"+ Export A Import #1 to B", true, "B", "A", nullptr, false},
      // Each marker counts once per line, at its first place.
      {"+ Export A Export B Import #1 Import #2 to C to D", true, "C", "A", nullptr, false},
      {"+ Duplicate message found in A Duplicate message found in B Unknown inbound file X Unknown inbound file Y",
       false, nullptr, nullptr, "A", true},
      {"+ import #1 to lowercase; Importing PKT; Expo; Dup", false, nullptr, nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    // Alone, and between lines that hold no marker, with every kind of line end.
    for (const std::string& text : {std::string(c.line), "A\r\n" + std::string(c.line) + "\rB\n\nC"}) {
      NamesSeen f = Scan(text);
      EXPECT_EQ(f.counts.incoming, c.import ? 1 : 0) << c.line;
      EXPECT_EQ(f.lists[0], Names(c.import_name)) << c.line;
      EXPECT_EQ(f.counts.outgoing, c.export_name ? 1 : 0) << c.line;
      EXPECT_EQ(f.lists[1], Names(c.export_name)) << c.line;
      EXPECT_EQ(f.counts.duplicates, c.duplicate_name ? 1 : 0) << c.line;
      EXPECT_EQ(f.lists[2], Names(c.duplicate_name)) << c.line;
      EXPECT_EQ(f.counts.unknown_files, c.unknown ? 1 : 0) << c.line;
    }
  }
}

TEST(ScanLines, LinesEndWhereTheirNamesAndMarkersDo) {
  NamesSeen f = Scan(
      "+ Import #1\r\n to NEXT_LINE\r\n"   // the " to " of another line names nothing
      "+ Import #2 to A\rExport B\nExport C\r\n"
      "Duplicate message found in D\n\n"
      "Export E");
  EXPECT_EQ(f.counts.incoming, 2);
  EXPECT_EQ(f.lists[0], std::vector<std::string>({"A"}));
  EXPECT_EQ(f.counts.outgoing, 3);
  EXPECT_EQ(f.lists[1], std::vector<std::string>({"B", "C", "E"}));
  EXPECT_EQ(f.lists[2], std::vector<std::string>({"D"}));
}

TEST(ScanLines, MarkersAnywhereInTheText) {
  // The text is looked at 64 bytes at a time: move one line across those
  // steps so that every marker and name is cut at every place.
  const std::string line =
      "+ Import #1 to IN Export OUT Duplicate message found in DUP Unknown inbound file F";
  for (size_t shift = 0; shift < 140; ++shift) {
    for (const char* tail : {"", "\r\n", "\r\n+ Export LAST"}) {
      NamesSeen f = Scan(std::string(shift, '-') + "\n" + line + tail);
      EXPECT_EQ(f.counts.incoming, 1) << shift;
      EXPECT_EQ(f.lists[0], std::vector<std::string>({"IN"})) << shift;
      EXPECT_EQ(f.lists[1].front(), "OUT") << shift;
      EXPECT_EQ(f.lists[2], std::vector<std::string>({"DUP"})) << shift;
      EXPECT_EQ(f.counts.unknown_files, 1) << shift;
    }
  }
}

// An import's name follows the line's first " to ", wherever that is,
// with the line moved across the 64-byte windows, near the text's start and
// far from it.
TEST(ScanLines, ImportNameFollowsTheFirstToOfItsLine) {
  struct Case {
    const char* line;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"+ sent to EARLY Import #1 to LATE", {"EARLY"}},
      {"+ x to Import #2 to Y", {"Import"}},  // the marker's own space ends the " to "
      {"+ a tale of toil Import #3 to NAME", {"NAME"}},
      {"+ Import #4 tome to AFTER", {"AFTER"}},
      {"+ Import #5 to", {}},
      {" to FIRST Import #6 to B", {"FIRST"}},  // a " to " that opens the line
      {"+ to EARLY 2017.03.01 xyz Import #7 to B", {"EARLY"}},
      {"+ aaaaaaaaaaaaaaa to EARLY bbbbbbbbbbbbbbb Import #8 to B", {"EARLY"}},
      {"+ 2017.03.01 10:00:02 Import #9 to NAME", {"NAME"}},
      {"+ Import #10\r to NEXT_LINE", {}},  // a CR alone ends the line
      {"+ Import #123456789012345 to AT_15", {"AT_15"}},  // the first space 15 bytes after the marker
      {"+ Import #1234567890123456789 to LONG", {"LONG"}},
  };
  std::vector<size_t> shifts;
  for (size_t shift = 0; shift < 140; ++shift) shifts.push_back(shift);
  for (size_t shift = 16300; shift < 16420; ++shift) shifts.push_back(shift);
  for (const Case& c : cases) {
    for (size_t shift : shifts) {
      NamesSeen f = Scan(std::string(shift, '-') + "\n" + c.line + "\r\n");
      EXPECT_EQ(f.counts.incoming, 1) << c.line << " " << shift;
      EXPECT_EQ(f.lists[0], c.names) << c.line << " " << shift;
    }
  }
}

#if !defined(_WIN32)
// Bytes laid at the very end of a page that is followed by one the process
// may not touch: a read one byte past them faults.
class AtTheEndOfAPage {
 public:
  explicit AtTheEndOfAPage(std::string_view bytes) {
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    size_ = (bytes.size() / page + 2) * page;
    void* map = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) throw std::runtime_error("mmap failed");
    map_ = static_cast<char*>(map);
    ::mprotect(map_ + size_ - page, page, PROT_NONE);
    char* at = map_ + size_ - page - bytes.size();
    std::memcpy(at, bytes.data(), bytes.size());
    text_ = {at, bytes.size()};
  }
  ~AtTheEndOfAPage() { ::munmap(map_, size_); }
  AtTheEndOfAPage(const AtTheEndOfAPage&) = delete;
  AtTheEndOfAPage& operator=(const AtTheEndOfAPage&) = delete;
  std::string_view text() const { return text_; }

 private:
  char* map_ = nullptr;
  size_t size_ = 0;
  std::string_view text_;
};
#endif

// A log that ends without a line end, in any kind of line cut anywhere,
// is scanned to its last byte and not one byte past it, at every level:
// its end may be the end of what the system has mapped.
TEST(ScanLines, ReadsNoBytePastTheText) {
#if defined(_WIN32)
  GTEST_SKIP() << "the page after the text is made unreadable with POSIX mprotect";
#else
  const std::string lines[] = {
      "+ Import #1 to NAME", "+ Import #123456789012345",      "+ Import #1234567890123456 to X",
      "Export OUT",          "Duplicate message found in DUP", "Unknown inbound file F",
  };
  for (const std::string& line : lines) {
    for (size_t cut = 1; cut <= line.size(); ++cut) {
      for (size_t shift : {0, 1, 15, 16, 63, 64, 100}) {
        const std::string text = std::string(shift, '-') + "\n" + line.substr(0, cut);
        SCOPED_TRACE(text);
        const AtTheEndOfAPage guarded(text);
        const NamesSeen found = Scan(guarded.text());
        const NamesSeen expected = Scan(text);
        for (int list = 0; list < 3; ++list) EXPECT_EQ(found.lists[list], expected.lists[list]);
        EXPECT_EQ(found.counts.unknown_files, expected.counts.unknown_files);
      }
    }
  }
#endif
}

TEST(LineMasks, EveryLevelGivesThePlainMasks) {
  // The marker bytes, bytes that share their low four bits (tab, 'Y', 'e',
  // 0x1A, 0x89, 0x8D), and any byte at all.
  std::mt19937 random(7);
  const std::string alphabet = " IExDuUnM\r\na\tYe]\x1a\x89\x8d\xc9\xcd\x80";
  std::string text(64 * 40 + 1, ' ');
  // About half the bytes come from the alphabet, which puts the bytes that matter next to each
  // other far more often than pure chance would. The fixed seed gives the same text on each run,
  // so a failure can be repeated.
  for (char& c : text) c = random() % 2 ? alphabet[random() % alphabet.size()] : static_cast<char>(random());
  std::vector<WindowMasks> want(40), got(40);
  for (bool sessions : {false, true}) {
  // The plain masks are the reference and are computed anew for each setting of sessions, since a
  // level is only comparable with the plain one under the same setting.
  ComputeMasks(SimdLevel::kPlain, text.data(), 40, want.data(), sessions);
  for (SimdLevel level : UsableLevels()) {
    SCOPED_TRACE(testing::Message() << LevelName(level) << (sessions ? ", with session starts" : ""));
    ComputeMasks(level, text.data(), 40, got.data(), sessions);
    for (size_t w = 0; w < 40; ++w) {
      EXPECT_EQ(got[w].line_ends, want[w].line_ends) << w;
      EXPECT_EQ(got[w].candidates, want[w].candidates) << w;
    }
  }
  }
}

TEST(FindSessionStart, FirstLineOfTheDay) {
  const std::string start = "------------------ MUTIL v1.12 A48 Wed, Mar 01 2017";
  const std::string older = "------------------ MUTIL v1.12 A48 Tue, Feb 28 2017";
  // The six bytes after the older line are its CR LF, "+ x" and a lone CR. Of the two matching
  // lines the first one's offset is returned.
  EXPECT_EQ(FindSessionStart(older + "\r\n+ x\r" + start + "\n" + start, "Mar 01 2017"), older.size() + 6);
  EXPECT_EQ(FindSessionStart(start, "Mar 01 2017"), 0u);
  EXPECT_EQ(FindSessionStart(older + "\r\n", "Mar 01 2017"), std::string_view::npos);
  EXPECT_EQ(FindSessionStart("", "Mar 01 2017"), std::string_view::npos);
}

class LogReadTest : public test::StepTest {
 protected:
  void SetUp() override {
    StepTest::SetUp();
    run_.chosen_date_text = "Mar 01 2017";
  }
};

TEST_F(LogReadTest, ScansFromTheFirstTargetSessionToTheEnd) {
  WriteFile("logs/mutil.log",
            "+ before Import #1 to EARLY\n"
            "------------------ MUTIL v1.12 A48 Wed, Mar 01 2017\r\n"
            "+ Import #1 to A\r"
            "------------------ MUTIL v1.12 A48 Tue, Feb 28 2017\r\n"  // an older day: still counted
            "+ Export B #1 to 1:2/3\r\n"
            "------------------ MUTIL v1.12 A48 Wed, Mar 01 2017\r\n"  // a second start changes nothing
            "+ Duplicate message found in C\r\n"
            "+ Unknown inbound file X\r\n"
            "+ Import #2 to A\x1a"
            "+ Import #3 to AFTER_THE_END_MARK\r\n");
  ScanLog(run_);
  EXPECT_TRUE(run_.session_found);
  EXPECT_EQ(run_.counts.incoming, 2);
  EXPECT_EQ(run_.counts.outgoing, 1);
  EXPECT_EQ(run_.counts.duplicates, 1);
  EXPECT_EQ(run_.counts.unknown_files, 1);
  EXPECT_EQ(ReadFile("logread.txt"), CrLf({"A", "A"}));
  EXPECT_EQ(ReadFile("logreado.txt"), CrLf({"B"}));
  EXPECT_EQ(ReadFile("logreaddp.txt"), CrLf({"C"}));
  EXPECT_EQ(Console(), "");
}

TEST_F(LogReadTest, NoSessionOfTheDayGivesEmptyListsAndZeroCounts) {
  WriteFile("logs/mutil.log", "------------------ MUTIL v1.12 A48 Tue, Feb 28 2017\r\n+ Import #1 to A\r\n");
  ScanLog(run_);
  EXPECT_FALSE(run_.session_found);
  EXPECT_EQ(run_.counts.incoming + run_.counts.outgoing + run_.counts.duplicates + run_.counts.unknown_files, 0);
  EXPECT_EQ(ReadFile("logread.txt"), "");
  EXPECT_EQ(ReadFile("logreaddp.txt"), "");
}

TEST_F(LogReadTest, MissingLogIsReportedThenClosingItIsFatal) {
  // The folder is made so that only the file itself is missing.
  std::filesystem::create_directory("logs");
  try {
    ScanLog(run_);
    FAIL() << "no fatal error";
  } catch (const FileFailure& failure) {
    EXPECT_STREQ(failure.what(), "File not open");
  }
  // The failed opening is only printed; the exception caught above comes from the step after it,
  // with a different text.
  EXPECT_EQ(Console(), "File Error - Please Check File EInOutError/File not found\r\n");
  EXPECT_FALSE(test::FileExists("logread.txt"));
}

// A log that cannot be opened for want of descriptors is said to be so,
// with what to do, not taken for a run outside the BBS directory.
TEST_F(LogReadTest, TooManyOpenFilesIsSaidAsSuch) {
  struct NoDescriptorForTheLog : FileFaults {
    int Before(FileOperation operation, const std::string& name) override {
      return operation == FileOperation::kOpen && name == run_log ? EMFILE : 0;
    }
    std::string run_log;
  } faults;
  faults.run_log = run_.files.logs.front()->name();
  WriteFile("logs/mutil.log", "------------------ MUTIL v1.12 A48 Wed, Mar 01 2017\r\n");
  SetFileFaults(&faults);
  try {
    ScanLog(run_);
    ADD_FAILURE() << "no fatal error";
  } catch (const RunError& error) {
    EXPECT_EQ(error.advice(), "the log " + faults.run_log + " could not be opened: too many files are open; raise the "
                              "limit of open files (ulimit -n), or end the programs that hold many");
  }
  SetFileFaults(nullptr);
  EXPECT_EQ(Console(), "File Error - Please Check File EInOutError/Too many open files\r\n");
}

}  // namespace
}  // namespace vk
