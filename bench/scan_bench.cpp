// Micro-benchmarks of the log scan and of the line sort's comparison.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "logscan/line_scan.h"
#include "sort/line_order.h"
#include "tally/rows.h"

namespace {

const std::vector<std::string>& Lines() {
  static const std::vector<std::string> lines = {
      "+ 2017.03.01 10:00:02 Import #12 to AMIGA_GAME_142",
      "+ 2017.03.01 10:00:03 Export TECH_EURO_17 #3 to 21:1/100",
      "+ 2017.03.01 10:00:04 Duplicate message found in FIDO_NET_5",
      "+ 2017.03.01 10:00:05 Importing PKT 00001000.PKT from 21:1/119",
      "+ 2017.03.01 10:00:06 Scanning messages in area SCI_HAM_99",
      "+ 2017.03.01 10:00:07 Unknown inbound file 0000FFFE.PKT",
  };
  return lines;
}

// A block of log text as the scan gets it: the sample lines over and over,
// CR LF ended.
const std::string& Block() {
  // Built once, on the first call. The size is tested only between whole rounds of the samples, so
  // the block ends slightly above 1 MiB and never in the middle of a line.
  static const std::string block = [] {
    std::string text;
    while (text.size() < (1 << 20)) {
      for (const std::string& line : Lines()) text += line + "\r\n";
    }
    return text;
  }();
  return block;
}

// Adds up name lengths and stores no text, so the scan is timed without the cost of keeping names.
// The list argument is ignored: Written gives the same total for all lists.
class CountingSink : public vk::NameSink {
 public:
  void Add(vk::NameList, std::string_view name) override { bytes_ += name.size(); }
  uint64_t Written(vk::NameList) const override { return bytes_; }
  size_t bytes_ = 0;
};

void BM_ScanLines(benchmark::State& state) {
  CountingSink sink;
  vk::Totals counts;
  for (auto _ : state) vk::ScanLines(Block(), counts, sink);
  // Makes the total count as used, so the compiler cannot drop the work that leads to it.
  benchmark::DoNotOptimize(sink.bytes_);
  // Lets the library report bytes per second, not just time per pass over the block.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Block().size()));
}
BENCHMARK(BM_ScanLines);

void BM_CompareLines(benchmark::State& state) {
  // The names differ in letter case from the first letter, but apart from case only in the last
  // digit.
  const std::string a = "AMIGA_GAME_142", b = "amiga_game_143";
  for (auto _ : state) benchmark::DoNotOptimize(vk::CompareLines(a, b));
}
BENCHMARK(BM_CompareLines);

void BM_ShareText(benchmark::State& state) {
  double share = 12.3455;
  for (auto _ : state) benchmark::DoNotOptimize(vk::ShareText(share));
}
BENCHMARK(BM_ShareText);

}  // namespace

BENCHMARK_MAIN();
