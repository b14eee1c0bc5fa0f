// The worked runs of tests/golden, each checked byte for byte: report,
// standard output, exit status, files left and the error line. They are a
// copy of the shared reference beside the checkout, kept here so that
// every clone runs them; where the reference is at hand, the copy is held
// to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "golden_cases.h"
#include "level_util.h"
#include "simd/level.h"
#include "test_util.h"

namespace fs = std::filesystem;

namespace vk {
namespace {

using test::GoldenCases;
using test::ReadFile;

std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Each worked run at each processor level this machine runs (the plain one
// always, and SSE2 on x86-64), chosen with the program's own environment
// variable and named in the case's name; a program built for another
// processor, which has the plain level alone, skips the others, naming the
// level it lacks.
class GoldenRun : public testing::TestWithParam<std::tuple<std::string, SimdLevel>> {};

std::vector<SimdLevel> Levels() {
  const std::span<const SimdLevel> usable = UsableLevels();
  return {usable.begin(), usable.end()};
}

TEST_P(GoldenRun, MatchesExpectedBytes) {
  const auto& [name, level] = GetParam();
  const std::vector<SimdLevel> levels = test::LevelsOfTheProgram();
  if (std::find(levels.begin(), levels.end(), level) == levels.end()) {
    GTEST_SKIP() << "the program under test, built for another processor, has no level " << LevelName(level);
  }
  const fs::path golden = fs::path(VESKARUNE_GOLDEN_DIR) / name;
  test::TempDir dir;
  if (fs::exists(golden / "input")) {
    fs::copy(golden / "input", dir.path(), fs::copy_options::recursive);
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
      fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
    }
  } else {
    fs::create_directory(fs::path(dir.path()) / "logs");
  }
  const std::string log = fs::path(dir.path()) / "logs/mutil.log";
  const std::string log_before = fs::exists(log) ? ReadFile(log) : "";

  test::RunOptions options;
  options.now = Lines(golden / "now").at(0);
  options.env = {{kLevelVariable, std::string(LevelName(level))}};
  test::RunResult run = test::RunVeskarune(dir.path(), Lines(golden / "args"), options);

  const fs::path expected = golden / "expected";
  EXPECT_EQ(run.exit_status, std::stoi(ReadFile(expected / "exit"))) << run.err;
  EXPECT_EQ(run.out, ReadFile(expected / "stdout"));
  if (fs::exists(expected / "countech.rpt")) {
    EXPECT_EQ(ReadFile(fs::path(dir.path()) / "countech.rpt"), ReadFile(expected / "countech.rpt"));
  }
  EXPECT_EQ(test::FilesBelow(dir.path()), Lines(expected / "files-left"));
  if (fs::exists(expected / "stderr-line2")) {
    // The fatal report stands whole between the lines that name the
    // failed file before it and say what to do after it.
    const size_t report = run.err.find("An unhandled exception occurred at $");
    ASSERT_NE(report, std::string::npos) << run.err;
    std::string second = run.err.substr(run.err.find("\r\n", report) + 2);
    second = second.substr(0, second.find("\r\n") + 2);
    EXPECT_EQ(second, ReadFile(expected / "stderr-line2"));
    const size_t end = run.err.find("\r\n\r\n", report);
    ASSERT_NE(end, std::string::npos) << run.err;
    EXPECT_TRUE(run.err.substr(end + 4).starts_with("veskarune: ")) << run.err;
    EXPECT_TRUE(run.err.ends_with("\r\n")) << run.err;
    for (std::string_view before(run.err.data(), report); !before.empty();) {
      EXPECT_TRUE(before.starts_with("veskarune: ")) << run.err;
      before.remove_prefix(before.find("\r\n") + 2);
    }
  }
  if (!log_before.empty()) {
    EXPECT_EQ(ReadFile(log), log_before);  // the log is never touched
  }
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenRun, testing::Combine(testing::ValuesIn(GoldenCases()), testing::ValuesIn(Levels())),
                         [](const testing::TestParamInfo<std::tuple<std::string, SimdLevel>>& param) {
                           std::string name = std::get<0>(param.param) + "_" + std::string(LevelName(std::get<1>(param.param)));
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GoldenRun);

}  // namespace
}  // namespace vk
