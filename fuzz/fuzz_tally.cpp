// Any three name lists: the chain from the first line sort to the report,
// checked against invariants. For every echo (letters folded, as the merges
// join them) the report's counts add up to how often its name was listed;
// every share is the share of the count beside it; no digit goes missing.
// The export's figures give every exact name, the empty one too, how often
// it was listed, in the line sort's order.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fuzz_util.h"
#include "run/setup.h"
#include "sequence/figures_of_run.h"
#include "sequence/sequence.h"
#include "sort/line_order.h"
#include "tally/rows.h"

namespace {

struct Counts {
  int64_t in = 0, out = 0, dup = 0;
  bool operator==(const Counts&) const = default;
};

std::string Fold(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

std::string Trim(const std::string& s) {
  size_t start = s.find_first_not_of(' ');
  return start == std::string::npos ? "" : s.substr(start);
}

// Numbers of a row's tail, split at spaces and "%".
std::vector<std::string> Numbers(const std::string& tail) {
  std::vector<std::string> numbers;
  std::string current;
  for (char c : tail + " ") {
    if (c == ' ' || c == '%') {
      if (!current.empty()) numbers.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  return numbers;
}

int64_t ToCount(const std::string& digits) {
  FUZZ_CHECK(!digits.empty() && digits.size() <= 18 && digits.find_first_not_of("0123456789") == std::string::npos);
  return std::stoll(digits);
}

void CheckShare(const std::string& text, int64_t count, int64_t total) {
  FUZZ_CHECK(text == (count == 0 ? "0.000" : Trim(vk::ShareText(vk::Share(count, total)))));
}

std::vector<std::string> ReadLines(const char* path) {
  vk::TextFile file(path);
  file.OpenRead();
  std::vector<std::string> lines;
  for (std::string_view line; file.NextLine(line);) lines.emplace_back(line);
  file.Close();
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vk::fuzz::EnterScratchDirectory();
  static const char kAlphabet[] = "AaBbGgEe_0189";
  std::vector<std::string> lists[3];
  std::map<std::string, Counts> expected;
  std::map<std::string, Counts> exact;  // by the name as it is, for the export
  int64_t empty_incoming = 0;
  bool repeated = false;  // one large count per input at most: they are slow
  for (size_t i = 0; i + 1 < size;) {
    uint8_t head = data[i++];
    size_t length = data[i++] % 46;
    std::string name;
    for (size_t k = 0; k < length && i < size; ++k) name += kAlphabet[data[i++] % 13];
    int64_t repeat = 1;
    if (head >= 0xFC && !repeated) {  // wider than the report's fields, in each list
      repeat = head == 0xFE ? 10001 : head == 0xFF ? 123457 : 100000;
      repeated = true;
    }
    int which = head % 3;
    for (int64_t r = 0; r < repeat; ++r) lists[which].push_back(name);
    Counts& e = exact[name];
    (which == 0 ? e.in : which == 1 ? e.out : e.dup) += repeat;
    if (name.empty()) {
      if (which == 0) empty_incoming += repeat;
      continue;
    }
    Counts& c = expected[Fold(name)];
    (which == 0 ? c.in : which == 1 ? c.out : c.dup) += repeat;
  }

  vk::RunState run;
  run.args = {"0"};
  vk::StartRun(run);
  run.keep_figures = true;  // the count passes keep their groups
  run.console = std::fopen("/dev/null", "w");
  run.chosen_date_text = "Mar 01 2017";
  run.counts.incoming = static_cast<int64_t>(lists[0].size()) + (size > 0 ? data[0] % 3 : 0);
  run.counts.outgoing = static_cast<int64_t>(lists[1].size());
  const char* names[] = {vk::kIncomingNames, vk::kOutgoingNames, vk::kDuplicateNames};
  for (int k = 0; k < 3; ++k) {
    std::string bytes;
    for (const std::string& name : lists[k]) bytes += name + "\r\n";
    vk::fuzz::WriteBytes(names[k], bytes);
  }
  // The run's own steps, from the first sort to the report's body.
  const std::span<const vk::Step> steps = vk::StepsBetween("LINESORT", "CREATEREPORT");
  FUZZ_CHECK(!steps.empty());
  FUZZ_CHECK(vk::RunSteps(run, steps) == vk::kExitComplete);
  std::fclose(run.console);
  FUZZ_CHECK(run.complete);

  std::vector<std::string> report = ReadLines(vk::kReport);
  FUZZ_CHECK(report.size() >= 7);
  std::map<std::string, Counts> found;
  int64_t nameless = 0;
  for (size_t r = 7; r < report.size(); ++r) {
    const std::string& row = report[r];
    FUZZ_CHECK(!row.empty());
    if (row[0] == ' ') {  // the row of the empty names at the head of the list
      std::vector<std::string> n = Numbers(row);
      FUZZ_CHECK(n.size() == 4 && n[2] == "0" && n[3] == "0.000");
      nameless += ToCount(n[0]);
      CheckShare(n[1], ToCount(n[0]), run.counts.incoming);
      continue;
    }
    std::string name = row.substr(0, row.find_first_of(". "));
    size_t colon = std::max<size_t>(name.size(), 40);
    FUZZ_CHECK(row.compare(colon, 2, " :") == 0);
    std::string tail = row.substr(colon + 2);
    Counts& c = found[Fold(name)];
    std::vector<std::string> n = Numbers(tail);
    size_t width = tail.find_first_not_of(' ') + n[0].size();  // spaces and digits of the first count
    if (name.size() > 40) {  // passed through whole: one count row as it was written
      FUZZ_CHECK(width == 8 || width == 30 || width == 46);
      int64_t count = ToCount(n[0]);
      if (width == 46) {
        FUZZ_CHECK(n.size() == 1);
        c.dup += count;
      } else {
        FUZZ_CHECK(n.size() == 2);
        CheckShare(n[1], count, width == 8 ? run.counts.incoming : run.counts.outgoing);
        (width == 8 ? c.in : c.out) += count;
      }
    } else if (tail.find('%') == std::string::npos) {  // duplicates alone
      FUZZ_CHECK(n.size() == 1 && (width == 43 || n[0].size() > 43));
      c.dup += ToCount(n[0]);
    } else {
      FUZZ_CHECK(n.size() == 4 || n.size() == 5);
      c.in += ToCount(n[0]);
      CheckShare(n[1], ToCount(n[0]), run.counts.incoming);
      c.out += ToCount(n[2]);
      CheckShare(n[3], ToCount(n[2]), run.counts.outgoing);
      if (n.size() == 5) c.dup += ToCount(n[4]);
    }
  }
  bool any_named_incoming = false;
  for (const auto& [name, c] : expected) any_named_incoming |= c.in > 0;
  FUZZ_CHECK(nameless == (any_named_incoming ? empty_incoming : 0));
  FUZZ_CHECK(found == expected);

  std::map<std::string, Counts> exported;
  const std::vector<vk::EchoFigures> echoes = vk::EchoFiguresOf(run);
  for (size_t k = 0; k < echoes.size(); ++k) {
    const vk::EchoFigures& e = echoes[k];
    FUZZ_CHECK(k == 0 || vk::CompareLines(echoes[k - 1].name, e.name) < 0);
    FUZZ_CHECK(e.incoming + e.outgoing + e.duplicates > 0);
    exported[e.name] = Counts{e.incoming, e.outgoing, e.duplicates};
  }
  FUZZ_CHECK(exported == exact);
  return 0;
}
