/*
 * Collects the mask versions this processor can run and fills window masks with whichever version
 * the caller names.
 */
#include "logscan/line_masks.h"

#include <vector>

#include "io/cpu_features.h"

namespace vk {

namespace {

std::vector<MaskVersion> FindUsable() {
  std::vector<MaskVersion> usable;
#if VK_X86_MASKS
  if (HasAvx512AndBitOps()) usable.push_back(MaskVersion::kAvx512);
  if (HasAvx2AndBitOps()) usable.push_back(MaskVersion::kAvx2);
  usable.push_back(MaskVersion::kSse2);
#endif
  // Needs no processor check, so the list is never empty.
  usable.push_back(MaskVersion::kPlain);
  return usable;
}

}  // namespace

std::span<const MaskVersion> UsableMaskVersions() {
  // Built once, on the first call; being static, it outlives the returned span.
  static const std::vector<MaskVersion> usable = FindUsable();
  return usable;
}

void ComputeMasks(MaskVersion version, const char* p, size_t windows, WindowMasks* out) {
  WithMaskVersion(version, [&]<typename Version>() {
    // Window 2, for example, starts at p + 128.
    for (size_t w = 0; w < windows; ++w) out[w] = Version::Of(p + 64 * w);
  });
}

}  // namespace vk
