// What the processor can run beyond the x86-64 baseline, asked once. The
// faster versions of the scans are compiled for these sets and chosen at
// start; on other processors both answers are false.
#pragma once

namespace vk {

// AVX2 with BMI1, BMI2 and LZCNT, as nearly every processor with AVX2 has.
bool HasAvx2AndBitOps();

// The above and AVX-512 F and BW.
bool HasAvx512AndBitOps();

}  // namespace vk
