// The log's bytes, any of them: line reading, the search for the session
// start and the scan, against slow references written straight from the rules.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_util.h"
#include "io/errors.h"
#include "io/text_file.h"
#include "logscan/counting_scan.h"
#include "logscan/days.h"
#include "logscan/line_fold.h"
#include "logscan/line_scan.h"
#include "logscan/logscan.h"
#include "simd/byte_search.h"
#include "simd/line_masks.h"

namespace {

std::vector<std::string> ReferenceLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  bool open = false;
  for (size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c == 26) break;
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      open = false;
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      continue;
    }
    line += c;
    open = true;
  }
  if (open) lines.push_back(line);
  return lines;
}

std::string ReferenceName(const std::string& line, size_t pos) {
  std::string name;
  for (size_t i = pos; i < line.size() && line[i] != ' '; ++i) name += line[i];
  return name;
}

// What the scan finds in `lines`, straight from the rules.
struct Findings : vk::NameSink {
  void Add(vk::NameList list, std::string_view name) override {
    lists[static_cast<int>(list)].emplace_back(name);
    bytes[static_cast<int>(list)] += name.size() + 2;
  }
  uint64_t Written(vk::NameList list) const override { return bytes[static_cast<int>(list)]; }
  std::vector<std::string> lists[3];
  uint64_t bytes[4] = {};
  vk::Totals counts;
};

Findings ReferenceScan(const std::vector<std::string>& lines) {
  Findings f;
  for (const std::string& line : lines) {
    size_t to = line.find(" to ");
    if (line.find(" Import #") != std::string::npos) {
      ++f.counts.incoming;
      if (to != std::string::npos) f.lists[0].push_back(ReferenceName(line, to + 4));
    }
    if (size_t at = line.find("Export "); at != std::string::npos) {
      ++f.counts.outgoing;
      f.lists[1].push_back(ReferenceName(line, at + 7));
    }
    if (size_t at = line.find("Duplicate message found in "); at != std::string::npos) {
      ++f.counts.duplicates;
      f.lists[2].push_back(ReferenceName(line, at + 27));
    }
    if (line.find("Unknown inbound file ") != std::string::npos) ++f.counts.unknown_files;
  }
  return f;
}

bool ReferenceSessionStart(const std::string& line) {
  std::string date = line.size() > 40 ? line.substr(40, 11) : "";
  return date == "Mar 01 2017" && line.find(" MUTIL ") != std::string::npos;
}

// The day a session line names, as YYYYMMDD, or 0: " MUTIL " in it and, from
// its 41st character, "Mmm DD YYYY" with English month names and a day of
// the calendar.
long ReferenceSessionDay(const std::string& line) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (line.find(" MUTIL ") == std::string::npos || line.size() < 51) return 0;
  const std::string text = line.substr(40, 11);
  int month = 0;
  while (month < 12 && text.compare(0, 3, kMonths[month]) != 0) ++month;
  if (month == 12 || text[3] != ' ' || text[6] != ' ') return 0;
  for (int k : {4, 5, 7, 8, 9, 10}) {
    if (text[k] < '0' || text[k] > '9') return 0;
  }
  const int day = std::stoi(text.substr(4, 2)), year = std::stoi(text.substr(7, 4));
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int lengths[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year == 0 || day < 1 || day > lengths[month]) return 0;
  return year * 10000L + (month + 1) * 100 + day;
}

// The days of `lines` from the first session start of 1 March 2017, as the
// rules give them: each day's date, sessions and findings, and whether it
// is the run's (none is dated after today, the last day of the calendar).
struct ReferenceDay {
  long date;
  int64_t sessions;
  Findings found;
  bool counted = true;  // false: a day before 1 March, or the day taken back that the count began with
};

// The day in progress along session starts: a later day opens for now; the
// next start of another day, before it and not before the day it followed,
// takes it back.
struct ReferenceClock {
  long open = 0;  // 0: none yet
  bool for_now = false;
  long followed = 0;
  bool TakesBack(long day) {
    if (!for_now || day == open) return false;
    if (day > open || day < followed) {
      if (day > open) for_now = false;
      return false;
    }
    open = followed;
    for_now = false;
    return true;
  }
  bool Opens(long day) {
    if (day <= open) return false;
    followed = open;
    open = day;
    for_now = followed != 0;
    return true;
  }
};

std::vector<ReferenceDay> ReferenceDays(const std::vector<std::string>& lines) {
  std::vector<ReferenceDay> days;
  ReferenceClock clock;
  size_t opened = 0;  // the stretch the day in progress opened with
  for (const std::string& line : lines) {
    const long day = ReferenceSessionDay(line);
    if (days.empty()) {
      if (day) clock.TakesBack(day);
      if (!ReferenceSessionStart(line)) {
        if (day) clock.Opens(day);
        continue;
      }
      if (clock.open > 20170301) {
        // Dated before the day in progress: a stretch of that day's.
        clock.for_now = false;
        days.push_back(ReferenceDay{clock.open, 1, {}, false});
      } else {
        // The day in progress before it is the one it follows.
        clock.followed = clock.open;
        clock.open = 20170301;
        clock.for_now = clock.followed != 0;
        days.push_back(ReferenceDay{20170301, 1, {}});
      }
    } else if (day) {
      if (clock.TakesBack(day)) {
        for (size_t s = opened; s < days.size(); ++s) {
          if (opened == 0) {
            days[s].counted = false;
          } else {
            days[s].date = days[opened - 1].date;
            days[s].counted = days[opened - 1].counted;
          }
        }
        while (opened > 0 && days[opened - 1].date == days[opened].date) --opened;
      }
      if (clock.Opens(day)) {
        opened = days.size();
        days.push_back(ReferenceDay{day, 0, {}, day >= 20170301});
      }
      ++days.back().sessions;
    }
    const Findings one = ReferenceScan({line});
    Findings& f = days.back().found;
    for (int k = 0; k < 3; ++k) f.lists[k].insert(f.lists[k].end(), one.lists[k].begin(), one.lists[k].end());
    f.counts.incoming += one.counts.incoming;
    f.counts.outgoing += one.counts.outgoing;
    f.counts.duplicates += one.counts.duplicates;
    f.counts.unknown_files += one.counts.unknown_files;
  }
  // A day taken back is one with the day before it.
  std::vector<ReferenceDay> joined;
  for (ReferenceDay& day : days) {
    if (!joined.empty() && joined.back().date == day.date && joined.back().counted == day.counted) {
      ReferenceDay& before = joined.back();
      before.sessions += day.sessions;
      for (int k = 0; k < 3; ++k) {
        before.found.lists[k].insert(before.found.lists[k].end(), day.found.lists[k].begin(), day.found.lists[k].end());
      }
      before.found.counts.incoming += day.found.counts.incoming;
      before.found.counts.outgoing += day.found.counts.outgoing;
      before.found.counts.duplicates += day.found.counts.duplicates;
      before.found.counts.unknown_files += day.found.counts.unknown_files;
      continue;
    }
    joined.push_back(std::move(day));
  }
  return joined;
}

// The lines of `file` one at a time, and the lines of its runs split as
// the scan splits them; each with whether a read failed on the way.
struct ReadLines {
  std::vector<std::string> lines;
  bool failed = false;
};

ReadLines ByLine(vk::TextFile& file) {
  ReadLines read;
  try {
    file.OpenRead();
    for (std::string_view line; file.NextLine(line);) read.lines.emplace_back(line);
  } catch (const vk::FileFailure&) {
    read.failed = true;
  }
  file.Close();
  return read;
}

ReadLines ByRun(vk::TextFile& file) {
  ReadLines read;
  try {
    file.OpenRead();
    for (std::string_view run; file.NextLines(run);) {
      vk::ForEachLine(run, [&](std::string_view line) { read.lines.emplace_back(line); });
    }
  } catch (const vk::FileFailure&) {
    read.failed = true;
  }
  file.Close();
  return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vk::fuzz::EnterScratchDirectory();
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> expected = ReferenceLines(bytes);
  // A first byte of 250 or more puts the rest across the end of the first
  // read block: a prefix without line ends joins the first line.
  if (size > 0 && data[0] >= 250) {
    std::string prefix(vk::TextFile::kReadBlockSize - 1 - (data[0] - 250), 'x');
    if (expected.empty()) expected.push_back("");
    expected[0].insert(0, prefix);
    bytes.insert(0, prefix);
  }
  vk::fuzz::WriteBytes("log.txt", bytes);

  vk::TextFile file("log.txt");
  // A file that begins with the gzip magic bytes is read decompressed:
  // bytes after the magic that are not gzip data are damage, a read error
  // after what came before it. Both ways of reading meet the same data and
  // the same error; the lines given before an error are the same, one
  // unended line aside, which a run may give before the error and a line
  // read never does.
  if (bytes.size() >= 2 && bytes[0] == '\x1f' && bytes[1] == '\x8b') {
    const ReadLines by_line = ByLine(file), by_run = ByRun(file);
    FUZZ_CHECK(by_line.failed == by_run.failed);
    if (by_line.failed) {
      FUZZ_CHECK(by_line.lines.size() <= by_run.lines.size() && by_run.lines.size() <= by_line.lines.size() + 1);
      FUZZ_CHECK(std::equal(by_line.lines.begin(), by_line.lines.end(), by_run.lines.begin()));
    } else {
      FUZZ_CHECK(by_line.lines == by_run.lines);
    }
    return 0;
  }
  file.OpenRead();
  std::vector<std::string> lines;
  for (std::string_view line; file.NextLine(line);) {
    lines.emplace_back(line);
    FUZZ_CHECK(vk::IsSessionStart(line, "Mar 01 2017") == ReferenceSessionStart(lines.back()));
  }
  FUZZ_CHECK(file.ReadLine().empty());
  file.Close();
  FUZZ_CHECK(lines == expected);

  // The same bytes as the log scan takes them: runs of lines, scanned whole.
  // Every level the processor runs scans the same runs.
  Findings found;
  std::vector<Findings> found_with(vk::UsableLevels().size());
  std::vector<std::string> run_lines;
  file.OpenRead();
  for (std::string_view run; file.NextLines(run);) {
    size_t expected_start = std::string_view::npos;
    vk::ForEachLine(run, [&](std::string_view line) {
      run_lines.emplace_back(line);
      if (expected_start == std::string_view::npos && ReferenceSessionStart(run_lines.back())) {
        expected_start = static_cast<size_t>(line.data() - run.data());
      }
    });
    FUZZ_CHECK(vk::FindSessionStart(run, "Mar 01 2017") == expected_start);
    vk::ScanLines(run, found.counts, found);
    for (size_t k = 0; k < found_with.size(); ++k) {
      vk::ScanLinesAt(vk::UsableLevels()[k], run, found_with[k].counts, found_with[k]);
    }
  }
  file.Close();
  FUZZ_CHECK(run_lines == expected);
  const Findings want = ReferenceScan(expected);
  auto check_findings = [&want](const Findings& f) {
    for (int list = 0; list < 3; ++list) FUZZ_CHECK(f.lists[list] == want.lists[list]);
    FUZZ_CHECK(f.counts.incoming == want.counts.incoming);
    FUZZ_CHECK(f.counts.outgoing == want.counts.outgoing);
    FUZZ_CHECK(f.counts.duplicates == want.counts.duplicates);
    FUZZ_CHECK(f.counts.unknown_files == want.counts.unknown_files);
  };
  check_findings(found);
  for (const Findings& f : found_with) check_findings(f);

  // Each line folded, in pieces of sizes the input gives: the scan finds in
  // the fold what it finds in the line, and a session start is one alike.
  vk::LineFold fold;
  for (size_t l = 0; l < expected.size(); ++l) {
    const std::string& line = expected[l];
    fold.Begin();
    for (size_t at = 0, k = l; at < line.size(); ++k) {
      // Long lines (those across a read block) in long pieces: the fold's
      // cost is per piece.
      const size_t most = line.size() > 4096 ? 65536 : 1 + data[k % size] % 97;
      const size_t piece = std::min<size_t>(line.size() - at, most);
      fold.Add(std::string_view(line).substr(at, piece));
      at += piece;
    }
    const std::string folded(fold.Finish());
    const Findings in_line = ReferenceScan({line}), in_fold = ReferenceScan({folded});
    for (int list = 0; list < 3; ++list) FUZZ_CHECK(in_fold.lists[list] == in_line.lists[list]);
    FUZZ_CHECK(in_fold.counts.incoming == in_line.counts.incoming);
    FUZZ_CHECK(in_fold.counts.outgoing == in_line.counts.outgoing);
    FUZZ_CHECK(in_fold.counts.duplicates == in_line.counts.duplicates);
    FUZZ_CHECK(in_fold.counts.unknown_files == in_line.counts.unknown_files);
    FUZZ_CHECK(ReferenceSessionDay(folded) == ReferenceSessionDay(line));
    FUZZ_CHECK(ReferenceSessionStart(folded) == ReferenceSessionStart(line));
  }

  // The days, at every level, from the session start of 1 March 2017 on: a
  // day's names are the stretch of each list from where it begins.
  const std::vector<ReferenceDay> want_days = ReferenceDays(expected);
  for (vk::SimdLevel level : vk::UsableLevels()) {
    // Today the last day of the calendar: no session start is after it.
    std::vector<vk::DayOfRun> days;
    vk::DayTracker tracker(days, vk::DayPlan{{2017, 3, 1}, {"Mar 01 2017"}, {9999, 12, 31}, std::nullopt});
    Findings all;
    vk::ForcedLevel at_level(level);
    vk::CountingScan<Findings> scan(all.counts, all, &tracker, tracker.plan());
    file.OpenRead();
    for (std::string_view run; file.NextLines(run);) scan.Lines(run);
    file.Close();
    tracker.Finish(scan.Position());
    FUZZ_CHECK(days.size() == want_days.size());
    for (size_t d = 0; d < days.size(); ++d) {
      const ReferenceDay& want_day = want_days[d];
      FUZZ_CHECK(days[d].figures.date.year * 10000L + days[d].figures.date.month * 100 + days[d].figures.date.day == want_day.date);
      FUZZ_CHECK(days[d].figures.sessions == want_day.sessions);
      FUZZ_CHECK((days[d].use != vk::DayUse::kUncounted) == want_day.counted);
      FUZZ_CHECK(days[d].figures.totals.incoming == want_day.found.counts.incoming);
      FUZZ_CHECK(days[d].figures.totals.outgoing == want_day.found.counts.outgoing);
      FUZZ_CHECK(days[d].figures.totals.duplicates == want_day.found.counts.duplicates);
      FUZZ_CHECK(days[d].figures.totals.unknown_files == want_day.found.counts.unknown_files);
      // The day's names are the list's lines from the day's first byte on.
      for (int k = 0; k < 3; ++k) {
        std::vector<std::string> names;
        uint64_t at = 0;
        const uint64_t to = d + 1 < days.size() ? days[d + 1].first_byte[k] : all.bytes[k];
        for (const std::string& name : all.lists[k]) {
          if (at >= days[d].first_byte[k] && at < to) names.push_back(name);
          at += name.size() + 2;
        }
        FUZZ_CHECK(days[d].first_byte[k] <= to && to <= all.bytes[k]);
        FUZZ_CHECK(names == want_day.found.lists[k]);
      }
    }
  }

  // Every level of the first pass gives the plain masks.
  if (size > 64) {
    const size_t windows = (size - 1) / 64;
    std::vector<vk::WindowMasks> want_masks(windows), got(windows);
    const char* p = reinterpret_cast<const char*>(data);
    for (bool sessions : {false, true}) {
      vk::ComputeMasks(vk::SimdLevel::kPlain, p, windows, want_masks.data(), sessions);
      for (vk::SimdLevel level : vk::UsableLevels()) {
        vk::ComputeMasks(level, p, windows, got.data(), sessions);
        for (size_t w = 0; w < windows; ++w) {
          FUZZ_CHECK(got[w].line_ends == want_masks[w].line_ends && got[w].candidates == want_masks[w].candidates);
        }
      }
    }
  }
  return 0;
}
