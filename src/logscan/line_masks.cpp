#include "logscan/line_masks.h"

#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#define VK_X86_VERSIONS 1
#endif

namespace vk {

namespace {

bool IsPairStart(char c, char next) {
  return (c == ' ' && next == 'I') || (c == 'E' && next == 'x') || (c == 'D' && next == 'u') ||
         (c == 'U' && next == 'n');
}

void PlainMasks(const char* p, size_t windows, WindowMasks* out) {
  for (size_t w = 0; w < windows; ++w, p += 64) {
    WindowMasks m;
    for (int i = 0; i < 64; ++i) {
      if (p[i] == '\r' || p[i] == '\n') m.line_ends |= uint64_t{1} << i;
      if (IsPairStart(p[i], p[i + 1])) m.candidates |= uint64_t{1} << i;
    }
    out[w] = m;
  }
}

#if VK_X86_VERSIONS
// The same test in each width: a byte that is CR or LF, and a byte that
// starts one of the four pairs with the byte after it.
__attribute__((target("sse2"))) void Sse2Masks(const char* p, size_t windows, WindowMasks* out) {
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), space = _mm_set1_epi8(' ');
  const __m128i big_i = _mm_set1_epi8('I'), big_e = _mm_set1_epi8('E'), x = _mm_set1_epi8('x');
  const __m128i big_d = _mm_set1_epi8('D'), u = _mm_set1_epi8('u'), big_u = _mm_set1_epi8('U'), n = _mm_set1_epi8('n');
  for (size_t w = 0; w < windows; ++w, p += 64) {
    WindowMasks m;
    for (int k = 0; k < 4; ++k) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
      __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k + 1));
      __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf));
      __m128i pairs = _mm_or_si128(
          _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(v, space), _mm_cmpeq_epi8(next, big_i)),
                       _mm_and_si128(_mm_cmpeq_epi8(v, big_e), _mm_cmpeq_epi8(next, x))),
          _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(v, big_d), _mm_cmpeq_epi8(next, u)),
                       _mm_and_si128(_mm_cmpeq_epi8(v, big_u), _mm_cmpeq_epi8(next, n))));
      m.line_ends |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(ends))} << (16 * k);
      m.candidates |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(pairs))} << (16 * k);
    }
    out[w] = m;
  }
}

// A byte shuffle tells a pair from its second byte alone:
// the low four bits of 'I', 'x', 'u' and 'n' differ, so a table indexed by
// them gives the one first byte and the one second byte that can make a
// pair there. The other entries hold 0x80, which no byte below 0x80 equals;
// a byte from 0x80 up indexes nothing and reads 0, which it is not. Line
// ends are found the same way from the byte itself: CR's and LF's low bits
// differ too.
struct PairTables {
  static constexpr char kFirst[16] = {0, 0, 0, 0, 0, 'D', 0, 0, 'E', ' ', 0, 0, 0, 0, 'U', 0};
  static constexpr char kNone = static_cast<char>(0x80);
  static constexpr char kSecond[16] = {kNone, kNone, kNone, kNone, kNone, 'u',   kNone, kNone,
                                       'x',   'I',   kNone, kNone, kNone, kNone, 'n',   kNone};
  static constexpr char kLineEnd[16] = {kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone,
                                        kNone, kNone, '\n',  kNone, kNone, '\r',  kNone, kNone};
};

__attribute__((target("avx2"))) void Avx2Masks(const char* p, size_t windows, WindowMasks* out) {
#define VK_TABLE(t) _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t)))
  const __m256i first = VK_TABLE(PairTables::kFirst), second = VK_TABLE(PairTables::kSecond);
  const __m256i line_end = VK_TABLE(PairTables::kLineEnd);
#undef VK_TABLE
  for (size_t w = 0; w < windows; ++w, p += 64) {
    WindowMasks m;
    for (int k = 0; k < 2; ++k) {
      __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k));
      __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k + 1));
      __m256i ends = _mm256_cmpeq_epi8(v, _mm256_shuffle_epi8(line_end, v));
      __m256i pairs = _mm256_and_si256(_mm256_cmpeq_epi8(v, _mm256_shuffle_epi8(first, next)),
                                       _mm256_cmpeq_epi8(next, _mm256_shuffle_epi8(second, next)));
      m.line_ends |= uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(ends))} << (32 * k);
      m.candidates |= uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(pairs))} << (32 * k);
    }
    out[w] = m;
  }
}

__attribute__((target("avx512f,avx512bw"))) void Avx512Masks(const char* p, size_t windows, WindowMasks* out) {
#define VK_TABLE(t) _mm512_maskz_broadcast_i32x4(0xFFFF, _mm_loadu_si128(reinterpret_cast<const __m128i*>(t)))
  const __m512i first = VK_TABLE(PairTables::kFirst), second = VK_TABLE(PairTables::kSecond);
#undef VK_TABLE
  const __m512i cr = _mm512_set1_epi8('\r'), lf = _mm512_set1_epi8('\n');
  for (size_t w = 0; w < windows; ++w, p += 64) {
    __m512i v = _mm512_loadu_si512(p);
    __m512i next = _mm512_loadu_si512(p + 1);
    out[w].line_ends = _mm512_cmpeq_epi8_mask(v, cr) | _mm512_cmpeq_epi8_mask(v, lf);
    out[w].candidates = _mm512_cmpeq_epi8_mask(v, _mm512_shuffle_epi8(first, next)) &
                        _mm512_cmpeq_epi8_mask(next, _mm512_shuffle_epi8(second, next));
  }
}
#endif

std::vector<MaskFunction> FindUsable() {
  std::vector<MaskFunction> usable;
#if VK_X86_VERSIONS
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512bw")) usable.push_back(Avx512Masks);
  if (__builtin_cpu_supports("avx2")) usable.push_back(Avx2Masks);
  usable.push_back(Sse2Masks);
#endif
  usable.push_back(PlainMasks);
  return usable;
}

}  // namespace

std::span<const MaskFunction> UsableMaskFunctions() {
  static const std::vector<MaskFunction> usable = FindUsable();
  return usable;
}

}  // namespace vk
