// A fixture for tests of one step: a fresh working directory, a run state
// whose working files are bound, and the console captured.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "run/setup.h"
#include "run/run_state.h"
#include "test_util.h"

namespace vk::test {

class StepTest : public testing::Test {
 protected:
  void SetUp() override {
    run_.args = {"0"};
    StartRun(run_);
    run_.console = std::tmpfile();
  }
  void TearDown() override { std::fclose(run_.console); }

  // Everything the step wrote to the console so far.
  std::string Console() {
    std::string text(1 << 16, '\0');
    std::rewind(run_.console);
    text.resize(std::fread(text.data(), 1, text.size(), run_.console));
    return text;
  }

  TempDir dir_;
  RunState run_;
};

}  // namespace vk::test
