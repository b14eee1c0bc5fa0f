/*
 * Asks the processor which instruction sets it has and keeps each answer in a function static, so
 * the query runs once.
 */
#include "io/cpu_features.h"

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace vk {

namespace {

#if defined(__x86_64__)
// Not every compiler's __builtin_cpu_supports knows LZCNT by name.
bool HasLzcnt() {
  unsigned eax, ebx, ecx, edx;
  // __get_cpuid gives 0 when the processor lacks this leaf, and ecx is then not looked at.
  return __get_cpuid(0x80000001, &eax, &ebx, &ecx, &edx) && (ecx & bit_LZCNT);
}
#endif

}  // namespace

bool HasAvx2AndBitOps() {
#if defined(__x86_64__)
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
           HasLzcnt();
  }();
  return has;
#else
  return false;
#endif
}

bool HasAvx512AndBitOps() {
#if defined(__x86_64__)
  // The AVX2 check goes first: it also runs __builtin_cpu_init before these lookups.
  static const bool has = HasAvx2AndBitOps() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  return has;
#else
  return false;
#endif
}

}  // namespace vk
