#include "logscan/line_masks.h"

#include <vector>

#if VK_X86_MASKS
#include <cpuid.h>
#endif

namespace vk {

namespace {

template <typename Version>
void Loop(const char* p, size_t windows, WindowMasks* out) {
  for (size_t w = 0; w < windows; ++w) out[w] = Version::Of(p + 64 * w);
}

#if VK_X86_MASKS
__attribute__((target("avx2"))) void Avx2Loop(const char* p, size_t windows, WindowMasks* out) {
  for (size_t w = 0; w < windows; ++w) out[w] = line_masks::Avx2::Of(p + 64 * w);
}

__attribute__((target("avx512f,avx512bw"))) void Avx512Loop(const char* p, size_t windows, WindowMasks* out) {
  for (size_t w = 0; w < windows; ++w) out[w] = line_masks::Avx512::Of(p + 64 * w);
}
#endif

#if VK_X86_MASKS
// Not every compiler's __builtin_cpu_supports knows LZCNT by name.
bool HasLzcnt() {
  unsigned eax, ebx, ecx, edx;
  return __get_cpuid(0x80000001, &eax, &ebx, &ecx, &edx) && (ecx & bit_LZCNT);
}
#endif

std::vector<MaskVersion> FindUsable() {
  std::vector<MaskVersion> usable;
#if VK_X86_MASKS
  __builtin_cpu_init();
  const bool bit_ops = __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") && HasLzcnt();
  if (bit_ops && __builtin_cpu_supports("avx512bw")) usable.push_back(MaskVersion::kAvx512);
  if (bit_ops && __builtin_cpu_supports("avx2")) usable.push_back(MaskVersion::kAvx2);
  usable.push_back(MaskVersion::kSse2);
#endif
  usable.push_back(MaskVersion::kPlain);
  return usable;
}

}  // namespace

std::span<const MaskVersion> UsableMaskVersions() {
  static const std::vector<MaskVersion> usable = FindUsable();
  return usable;
}

void ComputeMasks(MaskVersion version, const char* p, size_t windows, WindowMasks* out) {
  switch (version) {
#if VK_X86_MASKS
    case MaskVersion::kAvx512:
      return Avx512Loop(p, windows, out);
    case MaskVersion::kAvx2:
      return Avx2Loop(p, windows, out);
    case MaskVersion::kSse2:
      return Loop<line_masks::Sse2>(p, windows, out);
#else
    case MaskVersion::kAvx512:
    case MaskVersion::kAvx2:
    case MaskVersion::kSse2:
#endif
    case MaskVersion::kPlain:
      return Loop<line_masks::Plain>(p, windows, out);
  }
}

}  // namespace vk
