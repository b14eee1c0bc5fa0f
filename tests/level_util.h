// Runs a test body once at each processor level this machine runs; the
// levels the program under test runs at.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "simd/level.h"
#include "test_util.h"

namespace vk::test {

// Calls body() at each usable level, forced, the level's name traced.
template <typename Body>
void AtEachLevel(Body&& body) {
  for (SimdLevel level : UsableLevels()) {
    SCOPED_TRACE(LevelName(level));
    ForcedLevel forced(level);
    body();
  }
}

// The levels the program under test runs here, best first: this
// processor's, or the plain one alone for a program built for another
// processor (under its emulator).
inline std::vector<SimdLevel> LevelsOfTheProgram() {
  if (TheProgramUnderTest().for_another_processor) return {SimdLevel::kPlain};
  const std::span<const SimdLevel> usable = UsableLevels();
  return {usable.begin(), usable.end()};
}

}  // namespace vk::test
