// The first step of the line scan: for each 64-byte window of the log's
// text, a mask of its line ends (CR, LF) and a mask of the places where a
// marker could start, known by its first two bytes: " I", "Ex", "Du", "Un",
// and, where the scan follows the days (kSessions), "UT" of " MUTIL " (a
// pair rare elsewhere in a log, unlike " M").
// Bit k of a mask stands for byte k of the window.
//
// LineMasks<L>::Of computes one window at level L, in a function meant to
// be inlined into a kernel that RunAtLevel runs at the same level
// (simd/level.h), so that the scan takes a window's masks straight from
// registers. Every level gives the same masks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "simd/level.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vk {

struct WindowMasks {
  uint64_t line_ends = 0;
  uint64_t candidates = 0;
};

// Fills out[k] for the windows at p + 64 * k, k < windows, at `level`,
// which this processor must run. The second byte of a pair at a window's
// last byte is the next window's first, so p[64 * windows] is read too and
// must exist.
void ComputeMasks(SimdLevel level, const char* p, size_t windows, WindowMasks* out, bool sessions = false);

// Each Of(p) reads p[0, 65).
template <SimdLevel L, bool kSessions = false>
struct LineMasks;

template <bool kSessions>
struct LineMasks<SimdLevel::kPlain, kSessions> {
  static bool IsPairStart(char c, char next) {
    return (c == ' ' && next == 'I') || (c == 'E' && next == 'x') || (c == 'D' && next == 'u') ||
           (c == 'U' && next == 'n') || (kSessions && c == 'U' && next == 'T');
  }
  static WindowMasks Of(const char* p) {
    WindowMasks m;
    for (int i = 0; i < 64; ++i) {
      if (p[i] == '\r' || p[i] == '\n') m.line_ends |= uint64_t{1} << i;
      if (IsPairStart(p[i], p[i + 1])) m.candidates |= uint64_t{1} << i;
    }
    return m;
  }
};

#if defined(__x86_64__)
// Byte by byte: a byte that is CR or LF, and a byte that starts one of the
// four pairs with the byte after it.
template <bool kSessions>
struct LineMasks<SimdLevel::kSse2, kSessions> {
  __attribute__((always_inline)) static WindowMasks Of(const char* p) {
    WindowMasks m;
    for (int k = 0; k < 4; ++k) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
      __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k + 1));
      auto is = [](__m128i bytes, char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
      __m128i ends = _mm_or_si128(is(v, '\r'), is(v, '\n'));
      __m128i pairs = _mm_or_si128(_mm_or_si128(_mm_and_si128(is(v, ' '), is(next, 'I')),
                                                _mm_and_si128(is(v, 'E'), is(next, 'x'))),
                                   _mm_or_si128(_mm_and_si128(is(v, 'D'), is(next, 'u')),
                                                _mm_and_si128(is(v, 'U'), is(next, 'n'))));
      if constexpr (kSessions) pairs = _mm_or_si128(pairs, _mm_and_si128(is(v, 'U'), is(next, 'T')));
      m.line_ends |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(ends))} << (16 * k);
      m.candidates |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(pairs))} << (16 * k);
    }
    return m;
  }
};

// A byte shuffle tells a pair from its second byte alone: the low four bits
// of 'I', 'x', 'u', 'n' (and 'T') differ, so a table indexed by them gives
// the one first byte and the one second byte that can make a pair there.
// The other entries of the second-byte table hold 0x80, which no byte below
// 0x80 equals; a byte from 0x80 up indexes nothing and reads 0, which it is
// not. Line ends are found the same way from the byte itself (AVX2): the
// low bits of CR and LF differ too.
template <bool kSessions>
struct PairTables {
  static constexpr char kNoByte = static_cast<char>(0x80);  // equals no byte it is compared with
  static constexpr char kFirstT = kSessions ? 'U' : 0, kSecondT = kSessions ? 'T' : kNoByte;
  alignas(16) static constexpr char kFirst[16] = {0, 0, 0, 0, kFirstT, 'D', 0, 0, 'E', ' ', 0, 0, 0, 0, 'U', 0};
  alignas(16) static constexpr char kSecond[16] = {kNoByte, kNoByte, kNoByte,  kNoByte, kSecondT, 'u',
                                                   kNoByte, kNoByte, 'x',      'I',     kNoByte,  kNoByte,
                                                   kNoByte, kNoByte, 'n',      kNoByte};
  alignas(16) static constexpr char kLineEnd[16] = {kNoByte, kNoByte, kNoByte, kNoByte, kNoByte, kNoByte,
                                                    kNoByte, kNoByte, kNoByte, kNoByte, '\n',    kNoByte,
                                                    kNoByte, '\r',    kNoByte, kNoByte};
};

template <bool kSessions>
struct LineMasks<SimdLevel::kAvx2, kSessions> {
  __attribute__((target(VK_AVX2_FEATURES))) static WindowMasks Of(const char* p) {
    using Tables = PairTables<kSessions>;
#define VK_TABLE(t) _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(t)))
    const __m256i first = VK_TABLE(Tables::kFirst), second = VK_TABLE(Tables::kSecond);
    const __m256i line_end = VK_TABLE(Tables::kLineEnd);
#undef VK_TABLE
    uint32_t halves[2][2];  // [k][0]: line ends, [k][1]: candidates
    for (int k = 0; k < 2; ++k) {
      __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k));
      __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k + 1));
      __m256i ends = _mm256_cmpeq_epi8(v, _mm256_shuffle_epi8(line_end, v));
      __m256i pairs = _mm256_and_si256(_mm256_cmpeq_epi8(v, _mm256_shuffle_epi8(first, next)),
                                       _mm256_cmpeq_epi8(next, _mm256_shuffle_epi8(second, next)));
      halves[k][0] = static_cast<uint32_t>(_mm256_movemask_epi8(ends));
      halves[k][1] = static_cast<uint32_t>(_mm256_movemask_epi8(pairs));
    }
    return {halves[0][0] | uint64_t{halves[1][0]} << 32, halves[0][1] | uint64_t{halves[1][1]} << 32};
  }
};

template <bool kSessions>
struct LineMasks<SimdLevel::kAvx512, kSessions> {
  __attribute__((target(VK_AVX512_FEATURES))) static WindowMasks Of(const char* p) {
    using Tables = PairTables<kSessions>;
#define VK_TABLE(t) _mm512_maskz_broadcast_i32x4(0xFFFF, _mm_load_si128(reinterpret_cast<const __m128i*>(t)))
    const __m512i first = VK_TABLE(Tables::kFirst), second = VK_TABLE(Tables::kSecond);
#undef VK_TABLE
    const __m512i v = _mm512_loadu_si512(p);
    const __m512i next = _mm512_loadu_si512(p + 1);
    return {_mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\r')) | _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\n')),
            _mm512_cmpeq_epi8_mask(v, _mm512_shuffle_epi8(first, next)) &
                _mm512_cmpeq_epi8_mask(next, _mm512_shuffle_epi8(second, next))};
  }
};

#endif

}  // namespace vk
