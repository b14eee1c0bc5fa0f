// The log's bytes, any of them: line reading, the search for the session
// start and the scan, against slow references written straight from the rules.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_util.h"
#include "io/text_file.h"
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
  void Add(vk::NameList list, std::string_view name) override { lists[static_cast<int>(list)].emplace_back(name); }
  std::vector<std::string> lists[3];
  vk::ScanCounts counts;
};

Findings ReferenceScan(const std::vector<std::string>& lines) {
  Findings f;
  for (const std::string& line : lines) {
    size_t to = line.find(" to ");
    if (line.find(" Import #") != std::string::npos) {
      ++f.counts.imports;
      if (to != std::string::npos) f.lists[0].push_back(ReferenceName(line, to + 4));
    }
    if (size_t at = line.find("Export "); at != std::string::npos) {
      ++f.counts.exports;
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
    FUZZ_CHECK(f.counts.imports == want.counts.imports);
    FUZZ_CHECK(f.counts.exports == want.counts.exports);
    FUZZ_CHECK(f.counts.duplicates == want.counts.duplicates);
    FUZZ_CHECK(f.counts.unknown_files == want.counts.unknown_files);
  };
  check_findings(found);
  for (const Findings& f : found_with) check_findings(f);

  // Every level of the first pass gives the plain masks.
  if (size > 64) {
    const size_t windows = (size - 1) / 64;
    std::vector<vk::WindowMasks> want_masks(windows), got(windows);
    const char* p = reinterpret_cast<const char*>(data);
    vk::ComputeMasks(vk::SimdLevel::kPlain, p, windows, want_masks.data());
    for (vk::SimdLevel level : vk::UsableLevels()) {
      vk::ComputeMasks(level, p, windows, got.data());
      for (size_t w = 0; w < windows; ++w) {
        FUZZ_CHECK(got[w].line_ends == want_masks[w].line_ends && got[w].candidates == want_masks[w].candidates);
      }
    }
  }
  return 0;
}
