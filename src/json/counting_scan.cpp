#include "json/counting_scan.h"

#include <bit>
#include <cstdint>

#include "json/byte_scan.h"
#include "json/cpu_features.h"
#include "json/plain_expansion.h"

#ifdef JSON_X86_64
#include <immintrin.h>
#endif

namespace json::detail {
namespace {

// What one byte of a string's raw text takes written: ASCII itself (DEL an
// escape), a character beyond ASCII six bytes (twelve beyond U+FFFF),
// counted at its first byte.
std::size_t written_size_of(unsigned char c) {
  if (c < 0x80) return c == 0x7F ? 6 : 1;
  return c >= 0xF0 ? 12 : c >= 0xC0 ? 6 : 0;
}

#ifdef JSON_BYTE_SCAN_SSE2

std::size_t sum_of(__m128i sums) {
  return static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
         static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
}

// Thirty-two 0xFF, then zeros: read from 32 - k on, the first k bytes kept.
alignas(32) constexpr unsigned char kFirstBytes[64] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

#endif

#ifdef JSON_X86_64

JSON_TARGET_AVX2 __m256i equal(__m256i bytes, char c) {
  return _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(c));
}

JSON_TARGET_AVX512 std::uint64_t equal_mask(__m512i bytes, char c) {
  return _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(c));
}

// What a byte takes written, by its high half: ASCII one byte, a
// continuation nothing, a first byte six (twelve for four-byte characters).
alignas(32) constexpr unsigned char kSizeByHigh[32] = {1, 1, 1, 1, 1,  1, 1, 1, 0, 0, 0,
                                                       0, 6, 6, 6, 12, 1, 1, 1, 1, 1, 1,
                                                       1, 1, 0, 0, 0,  0, 6, 6, 6, 12};

// Thirty-two bytes at a time: the run's end as the reader's scan finds it,
// except that escapes written as they stand pass, and the written sizes
// summed by their high halves (DEL adds five). Sets `escaped` when it
// passed an escape.
JSON_TARGET_AVX2 const unsigned char* scan_counting_avx2(const unsigned char* p,
                                                         const unsigned char* end,
                                                         std::size_t& written, bool& escaped,
                                                         bool& ended) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i size_by_high = _mm256_load_si256(reinterpret_cast<const __m256i*>(kSizeByHigh));
  __m256i sums = zero;
  ended = false;
  while (end - p >= 32) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i quote = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('"'));
    const __m256i backslash = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\\'));
    const __m256i stop =
        _mm256_or_si256(_mm256_or_si256(quote, backslash),
                        _mm256_cmpeq_epi8(_mm256_min_epu8(bytes, _mm256_set1_epi8(0x1F)), bytes));
    __m256i sizes = _mm256_add_epi8(
        _mm256_shuffle_epi8(size_by_high,
                            _mm256_and_si256(_mm256_srli_epi16(bytes, 4), _mm256_set1_epi8(0x0F))),
        _mm256_and_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(0x7F)), _mm256_set1_epi8(5)));
    auto stops = static_cast<std::uint32_t>(_mm256_movemask_epi8(stop));
    const auto backslashes = static_cast<std::uint32_t>(_mm256_movemask_epi8(backslash));
    if (backslashes != 0) {
      const __m256i followers =
          _mm256_or_si256(_mm256_or_si256(_mm256_or_si256(quote, backslash),
                                          _mm256_or_si256(equal(bytes, 'b'), equal(bytes, 'f'))),
                          _mm256_or_si256(_mm256_or_si256(equal(bytes, 'n'), equal(bytes, 'r')),
                                          equal(bytes, 't')));
      const std::uint32_t escapes = escapes_written_as_they_stand(
          backslashes, static_cast<std::uint32_t>(_mm256_movemask_epi8(followers)));
      stops &= ~(escapes | escapes << 1);
      escaped |= (escapes & (stops ^ (stops - 1))) != 0;  // those before the first stop
    }
    if (stops != 0) {
      const int kept = std::countr_zero(stops);
      sizes = _mm256_and_si256(
          sizes, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kFirstBytes + 32 - kept)));
      sums = _mm256_add_epi64(sums, _mm256_sad_epu8(sizes, zero));
      p += kept;
      ended = true;
      break;
    }
    sums = _mm256_add_epi64(sums, _mm256_sad_epu8(sizes, zero));
    p += 32;
  }
  written += sum_of(_mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1)));
  return p;
}

// Sixty-four bytes at a time, where the processor has AVX-512 (BW): the
// same as scan_counting_avx2.
JSON_TARGET_AVX512 const unsigned char* scan_counting_avx512(const unsigned char* p,
                                                             const unsigned char* end,
                                                             std::size_t& written, bool& escaped,
                                                             bool& ended) {
  const __m512i zero = _mm512_setzero_si512();
  // (GCC's own broadcasts and reductions trip its warning about an
  // uninitialised value, so the table is read whole and the sums stored.)
  alignas(64) static constexpr unsigned char kSizes[64] = {
      1, 1, 1, 1,  1, 1, 1, 1, 0, 0,  0, 0, 6, 6, 6, 12, 1, 1, 1, 1, 1, 1,
      1, 1, 0, 0,  0, 0, 6, 6, 6, 12, 1, 1, 1, 1, 1, 1,  1, 1, 0, 0, 0, 0,
      6, 6, 6, 12, 1, 1, 1, 1, 1, 1,  1, 1, 0, 0, 0, 0,  6, 6, 6, 12};
  const __m512i size_by_high = _mm512_load_si512(reinterpret_cast<const void*>(kSizes));
  __m512i sums = zero;
  ended = false;
  while (end - p >= 64) {
    const __m512i bytes = _mm512_loadu_si512(reinterpret_cast<const void*>(p));
    const std::uint64_t quotes = equal_mask(bytes, '"');
    const std::uint64_t backslashes = equal_mask(bytes, '\\');
    std::uint64_t stops =
        quotes | backslashes | _mm512_cmplt_epu8_mask(bytes, _mm512_set1_epi8(0x20));
    if (backslashes != 0) {
      const std::uint64_t escapes = escapes_written_as_they_stand(
          backslashes, quotes | backslashes | equal_mask(bytes, 'b') | equal_mask(bytes, 'f') |
                           equal_mask(bytes, 'n') | equal_mask(bytes, 'r') |
                           equal_mask(bytes, 't'));
      stops &= ~(escapes | escapes << 1);
      escaped |= (escapes & (stops ^ (stops - 1))) != 0;  // those before the first stop
    }
    const __m512i sizes = _mm512_mask_add_epi8(
        _mm512_shuffle_epi8(size_by_high,
                            _mm512_and_si512(_mm512_srli_epi16(bytes, 4), _mm512_set1_epi8(0x0F))),
        _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(0x7F)),
        _mm512_shuffle_epi8(size_by_high,
                            _mm512_and_si512(_mm512_srli_epi16(bytes, 4), _mm512_set1_epi8(0x0F))),
        _mm512_set1_epi8(5));
    if (stops != 0) {
      const int kept = std::countr_zero(stops);
      const __m512i counted =
          _mm512_maskz_mov_epi8((std::uint64_t{1} << kept) - 1, sizes);  // kept < 64
      sums = _mm512_add_epi64(sums, _mm512_sad_epu8(counted, zero));
      p += kept;
      ended = true;
      break;
    }
    sums = _mm512_add_epi64(sums, _mm512_sad_epu8(sizes, zero));
    p += 64;
  }
  alignas(64) std::uint64_t lanes[8];
  _mm512_store_si512(reinterpret_cast<void*>(lanes), sums);
  for (const std::uint64_t lane : lanes) written += static_cast<std::size_t>(lane);
  return p;
}

#endif

}  // namespace

const unsigned char* scan_counting(const unsigned char* p, const unsigned char* end,
                                   std::size_t& written, bool& escaped) {
  [[maybe_unused]] const Expansion way = expansion_in_use();
#ifdef JSON_X86_64
  if (way == Expansion::avx512 || way == Expansion::avx2) {
    bool ended = false;
    p = way == Expansion::avx512 ? scan_counting_avx512(p, end, written, escaped, ended)
                                 : scan_counting_avx2(p, end, written, escaped, ended);
    if (ended) return p;
  }
#endif
#ifdef JSON_BYTE_SCAN_SSE2
  const __m128i zero = _mm_setzero_si128();
  __m128i sums = zero;
  while (way != Expansion::portable && end - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const unsigned stops = stops_in_block<Stop::reader>(bytes);
    // Without byte shuffles, the sizes come from comparisons.
    const __m128i first_byte =
        _mm_cmpeq_epi8(_mm_max_epu8(bytes, _mm_set1_epi8(static_cast<char>(0xC0))), bytes);
    const __m128i four_byte =
        _mm_cmpeq_epi8(_mm_max_epu8(bytes, _mm_set1_epi8(static_cast<char>(0xF0))), bytes);
    __m128i sizes = _mm_add_epi8(
        _mm_add_epi8(_mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(-1)), _mm_set1_epi8(1)),
                     _mm_and_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x7F)), _mm_set1_epi8(5))),
        _mm_add_epi8(_mm_and_si128(first_byte, _mm_set1_epi8(6)),
                     _mm_and_si128(four_byte, _mm_set1_epi8(6))));
    if (stops != 0) {
      const int kept = std::countr_zero(stops);
      sizes = _mm_and_si128(
          sizes, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kFirstBytes + 32 - kept)));
      sums = _mm_add_epi64(sums, _mm_sad_epu8(sizes, zero));
      written += sum_of(sums);
      return p + kept;
    }
    sums = _mm_add_epi64(sums, _mm_sad_epu8(sizes, zero));
    p += 16;
  }
  written += sum_of(sums);
#endif
  while (p != end && !is_stop<Stop::reader>(*p)) written += written_size_of(*p++);
  return p;
}

}  // namespace json::detail
