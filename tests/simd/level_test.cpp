#include "simd/level.h"

#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace vk {
namespace {

using Levels = std::vector<SimdLevel>;
constexpr SimdLevel kAvx512 = SimdLevel::kAvx512, kAvx2 = SimdLevel::kAvx2, kSse2 = SimdLevel::kSse2,
                    kPlain = SimdLevel::kPlain;

// VESKARUNE_SIMD names a level the processor runs, or is passed over.
TEST(SimdLevels, ChosenByTheEnvironment) {
  const Levels usable = {kAvx2, kSse2, kPlain};
  const struct {
    const char* name;
    SimdLevel level;
  } cases[] = {
      {nullptr, kAvx2}, {"avx2", kAvx2}, {"sse2", kSse2}, {"plain", kPlain},
      {"avx512", kAvx2},  // the processor lacks it: the best one
      {"AVX2", kAvx2},    // names are lower case
      {"", kAvx2},        {"fast", kAvx2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChosenLevel(c.name, usable), c.level) << (c.name ? c.name : "(none)");
  }
}

TEST(SimdLevels, ChosenFromTheProcessorsFeatures) {
  struct Case {
    std::set<std::string> features;
    Levels levels;
  };
  const std::set<std::string> avx2 = {"avx2", "bmi", "bmi2", "lzcnt"};
  std::set<std::string> avx512 = avx2;
  avx512.insert({"avx512f", "avx512bw"});
  auto without = [](std::set<std::string> set, const std::string& feature) {
    set.erase(feature);
    return set;
  };
  const Case cases[] = {
      {{}, {kSse2, kPlain}},
      {avx2, {kAvx2, kSse2, kPlain}},
      {avx512, {kAvx512, kAvx2, kSse2, kPlain}},
      // Each feature a level is compiled for is checked.
      {without(avx512, "avx512bw"), {kAvx2, kSse2, kPlain}},  // AVX-512 F alone: a crash if taken
      {without(avx512, "avx512f"), {kAvx2, kSse2, kPlain}},
      {without(avx2, "lzcnt"), {kSse2, kPlain}},
      {without(avx2, "bmi2"), {kSse2, kPlain}},
      {without(avx512, "bmi"), {kSse2, kPlain}},
      {without(avx512, "avx2"), {kAvx512, kSse2, kPlain}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.features));
    const Levels levels = LevelsWithFeatures([&](std::string_view f) { return c.features.count(std::string(f)) > 0; });
#if defined(__x86_64__)
    EXPECT_EQ(levels, c.levels);
#else
    EXPECT_EQ(levels, Levels{kPlain});
#endif
  }
}

#if defined(__x86_64__)
TEST(SimdLevels, ProcessorHasWhatTheCompilersOwnCheckSees) {
  __builtin_cpu_init();
  EXPECT_EQ(ProcessorHas("avx2"), __builtin_cpu_supports("avx2") != 0);
  EXPECT_EQ(ProcessorHas("bmi"), __builtin_cpu_supports("bmi") != 0);
  EXPECT_EQ(ProcessorHas("bmi2"), __builtin_cpu_supports("bmi2") != 0);
  EXPECT_EQ(ProcessorHas("avx512f"), __builtin_cpu_supports("avx512f") != 0);
  EXPECT_EQ(ProcessorHas("avx512bw"), __builtin_cpu_supports("avx512bw") != 0);
  EXPECT_FALSE(ProcessorHas("no-such-feature"));
}
#endif

// The dispatch runs the code of the level asked for, and a forced level is
// the one the kernels see. Says which levels ran and which this processor
// lacks.
TEST(SimdLevels, EachUsableLevelRunsItsOwnCode) {
  std::string ran, lacked;
  for (SimdLevel level : kAllLevels) {
    bool usable = false;
    for (SimdLevel l : UsableLevels()) usable |= l == level;
    if (!usable) {
      lacked += " " + std::string(LevelName(level));
      continue;
    }
    SimdLevel seen = kPlain;
    RunAtLevel(level, [&]<SimdLevel L>() { seen = L; });
    EXPECT_EQ(seen, level);
    ForcedLevel forced(level);
    EXPECT_EQ(ActiveLevel(), level);
    ran += " " + std::string(LevelName(level));
  }
  EXPECT_EQ(ActiveLevel(), UsableLevels().front());
  EXPECT_EQ(UsableLevels().back(), kPlain);
  std::cout << "[ levels   ] ran:" << ran << "; not on this processor:" << (lacked.empty() ? " none" : lacked)
            << std::endl;
}

}  // namespace
}  // namespace vk
