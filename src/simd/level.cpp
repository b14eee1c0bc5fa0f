/*
 * Works out which SIMD levels the processor and system support, and which one is in force.
 * LevelsWithFeatures builds a list, best first, by asking about each feature a level names;
 * ProcessorHas answers from CPUID and the saved register state. ChosenLevel picks from that list
 * by name, or takes its front. The list and the choice are each made once and kept, while a
 * ForcedLevel overrides the choice through the atomic for as long as it lives.
 */
#include "simd/level.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace vk {

namespace {

#if defined(__x86_64__)
enum Register { kEbx, kEcx };

// The register state the system must save for a feature's registers to be
// usable (XCR0): SSE and AVX for 256 bits, and the AVX-512 state beside.
constexpr uint64_t kAvxState = 0x6, kAvx512State = 0xE6;

struct Feature {
  std::string_view name;  // as VK_*_FEATURES name it
  unsigned leaf;
  Register reg;
  unsigned bit;
  uint64_t state;  // 0: no register state of its own
};

// A feature without a row here counts as absent, which drops any level that names it.
constexpr Feature kFeatures[] = {
    {"bmi", 7, kEbx, 3, 0},
    {"avx2", 7, kEbx, 5, kAvxState},
    {"bmi2", 7, kEbx, 8, 0},
    {"avx512f", 7, kEbx, 16, kAvx512State},
    {"avx512bw", 7, kEbx, 30, kAvx512State},
    {"lzcnt", 0x80000001, kEcx, 5, 0},
};

// The register state the system saves: none without OSXSAVE.
uint64_t SavedState() {
  unsigned eax, ebx, ecx, edx;
  // xgetbv is an invalid instruction unless OSXSAVE is set, so this test must come first.
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx) || !(ecx & bit_OSXSAVE)) return 0;
  uint32_t low, high;
  // ECX = 0 selects XCR0, returned in EDX:EAX.
  __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return uint64_t{high} << 32 | low;
}
#endif

std::atomic<int> forced{-1};  // a SimdLevel, or -1

}  // namespace

// ChosenLevel compares the environment setting with these exact strings.
std::string_view LevelName(SimdLevel level) {
  switch (level) {
    case SimdLevel::kAvx512:
      return "avx512";
    case SimdLevel::kAvx2:
      return "avx2";
    case SimdLevel::kSse2:
      return "sse2";
    case SimdLevel::kPlain:
      break;
  }
  return "plain";
}

std::string_view LevelFeatures(SimdLevel level) {
  switch (level) {
    case SimdLevel::kAvx512:
      return VK_AVX512_FEATURES;
    case SimdLevel::kAvx2:
      return VK_AVX2_FEATURES;
    default:
      return "";
  }
}

std::vector<SimdLevel> LevelsWithFeatures(const std::function<bool(std::string_view feature)>& has) {
  std::vector<SimdLevel> levels;
#if defined(__x86_64__)
  for (SimdLevel level : {SimdLevel::kAvx512, SimdLevel::kAvx2}) {
    bool all = true;
    std::string_view rest = LevelFeatures(level);
    // Takes one name per pass: "a,b" asks for "a", then "b". After the last comma, substr(0, npos)
    // yields the whole rest. The first refusal ends the loop.
    while (all && !rest.empty()) {
      const size_t comma = rest.find(',');
      all = has(rest.substr(0, comma));
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    if (all) levels.push_back(level);
  }
  // Added without asking, since SSE2 belongs to the x86-64 baseline.
  levels.push_back(SimdLevel::kSse2);
#else
  (void)has;
#endif
  // Added on every platform, so the list is never empty and ChosenLevel may call front().
  levels.push_back(SimdLevel::kPlain);
  return levels;
}

bool ProcessorHas(std::string_view feature) {
#if defined(__x86_64__)
  for (const Feature& f : kFeatures) {
    if (f.name != feature) continue;
    unsigned regs[4] = {};  // eax, ebx, ecx, edx
    if (!__get_cpuid_count(f.leaf, 0, &regs[0], &regs[1], &regs[2], &regs[3])) return false;
    const unsigned value = f.reg == kEbx ? regs[1] : regs[2];
    // All the state bits must be saved: XCR0 = 0x7 satisfies 0x6 but not 0xE6. A state of 0 passes
    // by itself.
    return (value >> f.bit & 1) && (SavedState() & f.state) == f.state;
  }
#else
  (void)feature;
#endif
  return false;
}

std::span<const SimdLevel> UsableLevels() {
  static const std::vector<SimdLevel> usable = LevelsWithFeatures(ProcessorHas);
  return usable;
}

// A null name, an unknown one and a level not in usable all fall back to the front entry. The span
// must not be empty.
SimdLevel ChosenLevel(const char* name, std::span<const SimdLevel> usable) {
  for (SimdLevel level : usable) {
    if (name != nullptr && LevelName(level) == name) return level;
  }
  return usable.front();
}

SimdLevel ActiveLevel() {
  // The environment is read on the first call only; forced is loaded on each call.
  static const SimdLevel chosen = ChosenLevel(std::getenv(kLevelVariable), UsableLevels());
  const int level = forced.load(std::memory_order_relaxed);
  return level >= 0 ? static_cast<SimdLevel>(level) : chosen;
}

ForcedLevel::ForcedLevel(SimdLevel level) {
  bool usable = false;
  for (SimdLevel l : UsableLevels()) usable |= l == level;
  if (!usable) std::abort();  // a test asked for a level this processor lacks
  forced.store(static_cast<int>(level), std::memory_order_relaxed);
}

ForcedLevel::~ForcedLevel() { forced.store(-1, std::memory_order_relaxed); }

}  // namespace vk
