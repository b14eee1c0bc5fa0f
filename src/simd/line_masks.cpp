/*
 * Turns the run-time level and sessions flag into the matching LineMasks instantiation, one window
 * after another.
 */
#include "simd/line_masks.h"

namespace vk {

void ComputeMasks(SimdLevel level, const char* p, size_t windows, WindowMasks* out, bool sessions) {
  RunAtLevel(level, [&]<SimdLevel L>() {
    for (size_t w = 0; w < windows; ++w) {
      out[w] = sessions ? LineMasks<L, true>::Of(p + 64 * w) : LineMasks<L, false>::Of(p + 64 * w);
    }
  });
}

}  // namespace vk
