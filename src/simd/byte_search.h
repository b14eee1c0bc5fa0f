// Byte searches of the scan and the sort. FindFirstOf looks for a few byte
// values at once, 16 bytes at a time on the x86-64 baseline (SSE2); bytes
// outside [p, p + n) never count, and the last chunk may be loaded whole
// when that cannot cross into another page. ForEachLine splits text into
// lines at each level (simd/level.h).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "simd/level.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace vk {

#if defined(__SSE2__)
namespace byte_search_detail {

// Whether `bytes` loaded from `p` stay within p's page: such a load cannot
// fault even where it reaches past the end of the object.
inline bool LoadStaysInPage(const void* p, size_t bytes) {
  constexpr uintptr_t kPage = 4096;
  return (reinterpret_cast<uintptr_t>(p) & (kPage - 1)) <= kPage - bytes;
}

// A mask of the bytes of a 16-byte chunk equal to any of `wanted`. The
// chunk may reach past the end of its object (never past its page): the
// caller masks those bytes off, so the sanitizers are told to let it.
template <typename... Chars>
__attribute__((no_sanitize("address", "thread"))) inline unsigned MatchMask(const char* chunk, Chars... wanted) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk));
  __m128i hits = _mm_setzero_si128();
  ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(v, _mm_set1_epi8(wanted)))), ...);
  return static_cast<unsigned>(_mm_movemask_epi8(hits));
}

// Calls visit(chunk_start, mask) for each 16-byte chunk. The last, shorter
// chunk is loaded whole where that stays in its page, else copied; either
// way its bytes past the end are masked off. Always inlined: the scan
// calls it for every name, and a unit with many copies of the scan would
// otherwise stop inlining it at its growth limit.
template <typename Visit, typename... Chars>
__attribute__((always_inline)) inline bool ForEachChunk(const char* p, size_t n, Visit&& visit, Chars... wanted) {
  size_t base = 0;
  for (; base + 16 <= n; base += 16) {
    if (!visit(base, MatchMask(p + base, wanted...))) return false;
  }
  if (base < n) {
    const unsigned in_range = (1u << (n - base)) - 1;
    if (LoadStaysInPage(p + base, 16)) {
      return visit(base, MatchMask(p + base, wanted...) & in_range);
    }
    char tail[16] = {};
    std::memcpy(tail, p + base, n - base);
    if (!visit(base, MatchMask(tail, wanted...) & in_range)) return false;
  }
  return true;
}

}  // namespace byte_search_detail
#endif

// Index of the first byte that is one of `wanted`, or n: 16 bytes at a
// time with SSE2, else eight at a time in plain C++, where a byte equal to
// none of `wanted` leaves no high bit in `hits` (bytes after the first hit
// may be marked wrongly, as a borrow runs up; the first never is).
template <typename... Chars>
__attribute__((always_inline)) inline size_t FindFirstOf(const char* p, size_t n, Chars... wanted) {
#if defined(__SSE2__)
  size_t found = n;
  byte_search_detail::ForEachChunk(
      p, n,
      [&](size_t base, unsigned mask) {
        if (!mask) return true;
        found = base + static_cast<size_t>(__builtin_ctz(mask));
        return false;
      },
      wanted...);
  return found;
#else
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, 8);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);  // p[i] lowest
    uint64_t hits = 0;
    ((hits |= ((word ^ (kOnes * static_cast<unsigned char>(wanted))) - kOnes) &
              ~(word ^ (kOnes * static_cast<unsigned char>(wanted)))),
     ...);
    hits &= kHighs;
    if (hits) return i + static_cast<size_t>(std::countr_zero(hits)) / 8;
  }
  for (; i < n; ++i) {
    if (((p[i] == wanted) || ...)) return i;
  }
  return n;
#endif
}

// The same within a kernel at level L: the plain level compares a byte at
// a time, with no vector instruction.
template <SimdLevel L, typename... Chars>
__attribute__((always_inline)) inline size_t FindFirstOfAt(const char* p, size_t n, Chars... wanted) {
  if constexpr (L == SimdLevel::kPlain) {
    for (size_t i = 0; i < n; ++i) {
      if (((p[i] == wanted) || ...)) return i;
    }
    return n;
  } else {
    return FindFirstOf(p, n, wanted...);
  }
}

// Index of the first occurrence of `mark` in [p, p + n), or n. The C
// library's memmem where it has one (glibc's is a two-way search with a
// vector first-byte scan); elsewhere (Windows) the standard search.
inline size_t FindText(const char* p, size_t n, std::string_view mark) {
#if defined(__GLIBC__)
  const void* hit = ::memmem(p, n, mark.data(), mark.size());
  return hit ? static_cast<size_t>(static_cast<const char*>(hit) - p) : n;
#else
  const size_t at = std::string_view(p, n).find(mark);
  return at == std::string_view::npos ? n : at;
#endif
}

// The CR and LF bytes of 64 bytes, one bit each: LineEnds<L>::Of64(p) at
// each level that has vectors, for ForEachLine<L>.
struct LineEndBits {
  uint64_t cr = 0, lf = 0;
};

template <SimdLevel L>
struct LineEnds;

#if defined(__x86_64__)
template <>
struct LineEnds<SimdLevel::kSse2> {
  static LineEndBits Of64(const char* p) {
    LineEndBits bits;
    for (int k = 0; k < 4; ++k) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
      bits.cr |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))))} << (16 * k);
      bits.lf |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))))} << (16 * k);
    }
    return bits;
  }
};

template <>
struct LineEnds<SimdLevel::kAvx2> {
  __attribute__((target(VK_AVX2_FEATURES))) static LineEndBits Of64(const char* p) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    auto bits = [&](char c) __attribute__((target(VK_AVX2_FEATURES))) {
      const __m256i want = _mm256_set1_epi8(c);
      return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, want))) |
             uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, want)))} << 32;
    };
    return {bits('\r'), bits('\n')};
  }
};

template <>
struct LineEnds<SimdLevel::kAvx512> {
  __attribute__((target(VK_AVX512_FEATURES))) static LineEndBits Of64(const char* p) {
    const __m512i v = _mm512_loadu_si512(p);
    return {_mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\r')), _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\n'))};
  }
};
#endif

// Calls visit(line) for each line of `text`, without its line end: a line
// ends at LF, CR LF or a CR alone, and the last one may lack its end. With
// vectors, line ends are found 64 bytes at a time: a line costs a bit of a
// mask, and the LF of a CR LF is known from the masks, never looked at on
// its own. The plain level looks at each byte.
template <SimdLevel L = kBaselineLevel, typename Visit>
inline void ForEachLine(std::string_view text, Visit&& visit) {
  const char* p = text.data();
  const size_t n = text.size();
  size_t start = 0;
  size_t base = 0;
  if constexpr (L != SimdLevel::kPlain) {
    uint64_t cr_before = 0;  // 1 when the byte before `base` is a CR
    auto window = [&](const LineEndBits& bits, bool lf_after) {
      // An LF right after a CR belongs to it; every other CR or LF ends a line.
      const uint64_t ends = bits.cr | (bits.lf & ~(bits.cr << 1 | cr_before));
      const uint64_t crlf = bits.cr & (bits.lf >> 1 | uint64_t{lf_after} << 63);
      for (uint64_t m = ends; m; m &= m - 1) {
        const unsigned bit = static_cast<unsigned>(__builtin_ctzll(m));
        visit(std::string_view(p + start, base + bit - start));
        start = base + bit + 1 + ((crlf >> bit) & 1);
      }
      cr_before = bits.cr >> 63;
    };
    for (; base + 64 <= n; base += 64) {
      window(LineEnds<L>::Of64(p + base), base + 64 < n && p[base + 64] == '\n');
    }
    if (base < n) {
      char tail[64] = {};  // padding that is neither CR nor LF
      std::memcpy(tail, p + base, n - base);
      window(LineEnds<L>::Of64(tail), false);
      base = n;
    }
  }
  for (bool after_cr = false; base < n; ++base) {
    if (p[base] != '\r' && p[base] != '\n') continue;
    if (after_cr && base == start && p[base] == '\n') {
      after_cr = false;  // the LF of a CR LF
    } else {
      visit(std::string_view(p + start, base - start));
      after_cr = p[base] == '\r';
    }
    start = base + 1;
  }
  if (start < n) visit(std::string_view(p + start, n - start));
}

}  // namespace vk
