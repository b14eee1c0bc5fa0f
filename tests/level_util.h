// Runs a test body once at each processor level this machine runs.
#pragma once

#include <gtest/gtest.h>

#include "simd/level.h"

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

}  // namespace vk::test
