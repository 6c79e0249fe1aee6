// Finds the next byte that a JSON string's text cannot take as a plain
// byte: the quote, the backslash or a control character. Sixteen bytes at a
// time with SSE2 (every x86-64 processor has it), eight at a time elsewhere.
// Texts are mostly such plain bytes, so this is where the readers spend
// their time. The wider kernels of the checker and the writer share its rule
// for escapes that stand as they are, and JSON_BYTE_SCAN_SSE2 tells them too
// whether SSE2 is the build's baseline.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define JSON_BYTE_SCAN_SSE2 1
#endif

namespace json::detail {

#ifdef JSON_BYTE_SCAN_SSE2

inline unsigned stops_in_block(__m128i bytes) {
  const __m128i special = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')),
                                       _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\')));
  // Unsigned bytes up to 0x1F are those whose maximum with 0x1F is 0x1F.
  const __m128i control =
      _mm_cmpeq_epi8(_mm_max_epu8(bytes, _mm_set1_epi8(0x1F)), _mm_set1_epi8(0x1F));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(special, control)));
}

#endif

// Whether any of eight bytes is one the scan stops at.
inline bool word_has_stop(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighs = 0x8080808080808080;
  auto has_zero_byte = [](std::uint64_t x) { return (x - kOnes) & ~x & kHighs; };
  const std::uint64_t found = ((word - kOnes * 0x20) & ~word & kHighs) |  // below 0x20
                              has_zero_byte(word ^ (kOnes * '"')) |
                              has_zero_byte(word ^ (kOnes * '\\'));
  return found != 0;
}

inline constexpr auto kStops = [] {
  std::array<bool, 256> stops{};
  for (int c = 0; c < 256; ++c) stops[c] = c == '"' || c == '\\' || c < 0x20;
  return stops;
}();

// Of a block's backslashes (bit i for byte i), those that begin an escape
// written as it stands (\" \\ \b \f \n \r \t: two bytes in, the same two
// out), so that a scan may pass them as two plain bytes; `followers` marks
// the bytes such an escape may end with. A backslash after a backslash is
// left to the caller (it may end an escape), and so is one on the block's
// last byte; a block must begin where no escape is open.
template <typename Mask>
constexpr Mask escapes_written_as_they_stand(Mask backslashes, Mask followers) {
  return backslashes & (followers >> 1) & ~(backslashes << 1);
}

inline bool is_stop(unsigned char c) { return kStops[c]; }

// The first byte from `p` on that the scan stops at, or `end`.
inline const unsigned char* find_stop(const unsigned char* p, const unsigned char* end) {
#ifdef JSON_BYTE_SCAN_SSE2
  while (end - p >= 16) {
    const unsigned stops = stops_in_block(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    if (stops != 0) return p + std::countr_zero(stops);
    p += 16;
  }
#endif
  while (end - p >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if (word_has_stop(word)) break;
    p += 8;
  }
  while (p != end && !is_stop(*p)) ++p;
  return p;
}

}  // namespace json::detail
