// The processor levels the kernels are compiled for, which of them this
// processor runs, and the one dispatch that runs a kernel at a level.
//
// A kernel is a callable with a template operator()<SimdLevel>(). RunAtLevel
// calls it in code compiled for that level's features, with everything it
// calls inlined (flatten), so the kernel can use the level's vector
// functions (LineMasks<L>, LineEnds<L>) straight from registers. The log
// scan and the line sort are the kernels; each runs at ActiveLevel().
#pragma once

#include <functional>
#include <span>
#include <string_view>
#include <vector>

// The features each level's code is compiled with, as the compiler names
// them: the target attribute of its functions, and the list the processor
// is checked against before the level is used. Nearly every processor with
// AVX2 has BMI1, BMI2 and LZCNT, which the scan uses too.
#define VK_AVX512_FEATURES "avx512f,avx512bw,bmi,bmi2,lzcnt"
#define VK_AVX2_FEATURES "avx2,bmi,bmi2,lzcnt"

namespace vk {

// Best first. kSse2 is the x86-64 baseline; kPlain is plain C++, for every
// processor.
enum class SimdLevel { kAvx512, kAvx2, kSse2, kPlain };

inline constexpr SimdLevel kAllLevels[] = {SimdLevel::kAvx512, SimdLevel::kAvx2, SimdLevel::kSse2,
                                           SimdLevel::kPlain};

// The level a build's code runs at when nothing is chosen: SSE2 on x86-64.
#if defined(__x86_64__)
inline constexpr SimdLevel kBaselineLevel = SimdLevel::kSse2;
#else
inline constexpr SimdLevel kBaselineLevel = SimdLevel::kPlain;
#endif

// "avx512", "avx2", "sse2", "plain".
std::string_view LevelName(SimdLevel level);

// The features a level needs beyond the baseline, comma-separated as in
// VK_*_FEATURES; empty for the baseline and plain levels.
std::string_view LevelFeatures(SimdLevel level);

// The levels a processor with these features runs, best first: a level
// whose every feature it has (the AVX levels only on x86-64 builds), the
// baseline, and plain.
std::vector<SimdLevel> LevelsWithFeatures(const std::function<bool(std::string_view feature)>& has);

// Whether this processor, and the system's saving of its registers, offers
// a feature named as in VK_*_FEATURES. Unknown names are false.
bool ProcessorHas(std::string_view feature);

// The levels this processor runs, best first; asked once.
std::span<const SimdLevel> UsableLevels();

// The environment variable that chooses the level of a run: a level's
// name ("avx512", "avx2", "sse2", "plain"). Read once.
inline constexpr const char kLevelVariable[] = "VESKARUNE_SIMD";

// The level `name` chooses among `usable` (best first): the one of that
// name, or the best when the name is none of them (unknown, or a level
// this processor lacks) or there is no name.
SimdLevel ChosenLevel(const char* name, std::span<const SimdLevel> usable);

// The level the kernels run at: the one a test forced, else the one the
// environment chose, else the best usable one.
SimdLevel ActiveLevel();

// For tests: while it lives, ActiveLevel() is `level`, which must be
// usable. Process-wide; not for tests that run beside each other.
class ForcedLevel {
 public:
  explicit ForcedLevel(SimdLevel level);
  ~ForcedLevel();
  ForcedLevel(const ForcedLevel&) = delete;
  ForcedLevel& operator=(const ForcedLevel&) = delete;
};

namespace simd_detail {
#if defined(__x86_64__)
template <typename Kernel>
__attribute__((flatten, target(VK_AVX512_FEATURES))) void RunAvx512(Kernel& kernel) {
  kernel.template operator()<SimdLevel::kAvx512>();
}
template <typename Kernel>
__attribute__((flatten, target(VK_AVX2_FEATURES))) void RunAvx2(Kernel& kernel) {
  kernel.template operator()<SimdLevel::kAvx2>();
}
#endif
}  // namespace simd_detail

// Calls kernel.template operator()<level>() in code compiled for `level`,
// which the caller has made sure this processor runs.
template <typename Kernel>
void RunAtLevel(SimdLevel level, Kernel&& kernel) {
  switch (level) {
#if defined(__x86_64__)
    case SimdLevel::kAvx512:
      return simd_detail::RunAvx512(kernel);
    case SimdLevel::kAvx2:
      return simd_detail::RunAvx2(kernel);
    case SimdLevel::kSse2:
      return kernel.template operator()<SimdLevel::kSse2>();
#endif
    default:
      return kernel.template operator()<SimdLevel::kPlain>();
  }
}

}  // namespace vk
