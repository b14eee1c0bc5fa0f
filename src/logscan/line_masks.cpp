#include "logscan/line_masks.h"

#include <vector>

#include "io/cpu_features.h"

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

std::vector<MaskVersion> FindUsable() {
  std::vector<MaskVersion> usable;
#if VK_X86_MASKS
  if (HasAvx512AndBitOps()) usable.push_back(MaskVersion::kAvx512);
  if (HasAvx2AndBitOps()) usable.push_back(MaskVersion::kAvx2);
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
