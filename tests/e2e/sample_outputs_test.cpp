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
  EXPECT_EQ(run.out, ReadFile(kStored + "stdout"));
  const bool store = std::getenv("VESKARUNE_STORE_SAMPLE") != nullptr;
  for (const char* name : {"countech.rpt", "day.json", "day.csv", "days.csv", "day.html", "history.db"}) {
    const std::string made = ReadFile(name);
    if (store) std::ofstream(kStored + name, std::ios::binary) << made;
    EXPECT_EQ(made, ReadFile(kStored + name)) << name << " differs from " << kStored << name;
  }
}

}  // namespace
}  // namespace vk::test
