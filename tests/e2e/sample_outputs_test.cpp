// The sample's every output, byte for byte as stored in tests/e2e/sample:
// each target the program is built for (x86-64, arm64 and armhf Linux) runs
// this same test, so their report, console, JSON, CSV, page and history are
// the same files. After a change meant to alter them, run this test with
// VESKARUNE_STORE_SAMPLE=1 to store the new files, and read their diff.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "e2e_util.h"

namespace fs = std::filesystem;

namespace vk::test {
namespace {

const std::string kStored = VESKARUNE_SOURCE_DIR "/tests/e2e/sample/";

TEST(SampleOutputs, AreTheStoredBytes) {
  TempDir dir;
  fs::copy(VESKARUNE_SOURCE_DIR "/examples/bbs", dir.path(), fs::copy_options::recursive);
  RunResult run = RunVeskarune(dir.path(),
                               {"--json", "day.json", "--csv", "day.csv", "--days-csv", "days.csv", "--html",
                                "day.html", "--history", "history.db", "3", "Quiet", "Harbour", "BBS"},
                               "2026-12-12 09:30:00");
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const char* const kOutputs[] = {"countech.rpt", "day.json", "day.csv", "days.csv", "day.html", "history.db"};
  if (std::getenv("VESKARUNE_STORE_SAMPLE") != nullptr) {
    // Storing compares nothing: the run is not counted as passed.
    std::ofstream(kStored + "stdout", std::ios::binary) << run.out;
    for (const char* name : kOutputs) std::ofstream(kStored + name, std::ios::binary) << ReadFile(name);
    GTEST_SKIP() << "stored the sample's outputs in " << kStored << ": read their diff, then run again without "
                 << "VESKARUNE_STORE_SAMPLE";
  }
  EXPECT_EQ(run.out, ReadFile(kStored + "stdout"));
  for (const char* name : kOutputs) {
    EXPECT_EQ(ReadFile(name), ReadFile(kStored + name)) << name << " differs from " << kStored << name;
  }
}

}  // namespace
}  // namespace vk::test
