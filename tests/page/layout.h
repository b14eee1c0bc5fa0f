// The layout of pages as Chromium lays them out, measured through WebDriver
// by tests/page/layout.py: one JSON object per page and viewport width,
// with the rules the reader would see broken in "findings".
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "test_util.h"

namespace vk::test {

inline std::vector<nlohmann::json> Layouts(const std::vector<std::string>& pages, const std::string& widths) {
  std::string command = "/usr/bin/python3 " VESKARUNE_SOURCE_DIR "/tests/page/layout.py " + widths;
  for (const std::string& page : pages) command += " '" + page + "'";
  const auto [out, status] = CommandOutput(command + " 2>&1");
  EXPECT_EQ(status, 0) << out;
  std::vector<nlohmann::json> layouts;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (status == 0) layouts.push_back(nlohmann::json::parse(line));
  }
  return layouts;
}

}  // namespace vk::test
