// The log's bytes, any of them: line reading and the scan of each line
// against slow references written straight from the rules.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_util.h"
#include "logscan/logscan.h"
#include "run/text_file.h"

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

void CheckScan(const std::string& line) {
  vk::LineFindings found = vk::ScanLine(line);
  size_t import = line.find(" Import #");
  size_t to = line.find(" to ");
  size_t exported = line.find("Export ");
  size_t duplicate = line.find("Duplicate message found in ");
  FUZZ_CHECK(found.import == (import != std::string::npos));
  FUZZ_CHECK(found.import_named == (found.import && to != std::string::npos));
  if (found.import_named) FUZZ_CHECK(found.import_name == ReferenceName(line, to + 4));
  FUZZ_CHECK(found.exported == (exported != std::string::npos));
  if (found.exported) FUZZ_CHECK(found.export_name == ReferenceName(line, exported + 7));
  FUZZ_CHECK(found.duplicate == (duplicate != std::string::npos));
  if (found.duplicate) FUZZ_CHECK(found.duplicate_name == ReferenceName(line, duplicate + 27));
  FUZZ_CHECK(found.unknown_file == (line.find("Unknown inbound file ") != std::string::npos));
  std::string date = line.size() > 40 ? line.substr(40, 11) : "";
  FUZZ_CHECK(vk::IsSessionStart(line, "Mar 01 2017") ==
             (date == "Mar 01 2017" && line.find(" MUTIL ") != std::string::npos));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vk::fuzz::EnterScratchDirectory();
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> expected = ReferenceLines(bytes);
  // A first byte of 250 or more puts the rest across the end of the first
  // read block: a prefix without line ends joins the first line.
  if (size > 0 && data[0] >= 250) {
    std::string prefix((1 << 20) - 1 - (data[0] - 250), 'x');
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
    CheckScan(lines.back());
  }
  FUZZ_CHECK(file.ReadLine().empty());
  file.Close();
  FUZZ_CHECK(lines == expected);
  return 0;
}
