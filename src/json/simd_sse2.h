// The vector operations of SSE2, which every x86-64 processor has: sixteen
// bytes at a time, with no byte shuffles. See simd.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <emmintrin.h>

#include "json/simd.h"

namespace json::detail {

struct Sse2 {
  static constexpr int kWidth = 16;
  static constexpr bool kLooksUpBytes = false;
  using Bits = std::uint32_t;
  using Bytes = __m128i;
  using Mask = __m128i;

  static Bytes load(const unsigned char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  }
  // The first `count` bytes from `p` (fewer than kWidth), the others
  // zero, reading nothing beyond them.
  static Bytes load_first(const unsigned char* p, unsigned count) {
    unsigned char bytes[kWidth] = {};
    std::memcpy(bytes, p, count);
    return load(bytes);
  }
  static void store(char* o, Bytes bytes) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), bytes);
  }
  static Bytes splat(unsigned char c) { return _mm_set1_epi8(static_cast<char>(c)); }
  static Bytes zero() { return _mm_setzero_si128(); }
  static Bytes both(Bytes a, Bytes b) { return _mm_and_si128(a, b); }
  static Bytes either(Bytes a, Bytes b) { return _mm_or_si128(a, b); }
  static Bytes differing(Bytes a, Bytes b) { return _mm_xor_si128(a, b); }
  static Bytes plus(Bytes a, Bytes b) { return _mm_add_epi8(a, b); }
  static Bytes minus_or_zero(Bytes a, Bytes b) { return _mm_subs_epu8(a, b); }
  template <int kBits>
  static Bytes shift_right(Bytes a) {
    return _mm_srli_epi16(a, kBits);
  }

  static Mask equal(Bytes a, Bytes b) { return _mm_cmpeq_epi8(a, b); }
  static Mask below(Bytes a, unsigned char c) {
    return _mm_cmpeq_epi8(_mm_min_epu8(a, splat(static_cast<unsigned char>(c - 1))), a);
  }
  static Mask at_least(Bytes a, unsigned char c) {
    return _mm_cmpeq_epi8(_mm_max_epu8(a, splat(c)), a);
  }
  static Mask mask_or(Mask a, Mask b) { return _mm_or_si128(a, b); }
  static Bits bits(Mask m) { return static_cast<Bits>(_mm_movemask_epi8(m)); }
  static Bits high_bits(Bytes bytes) { return static_cast<Bits>(_mm_movemask_epi8(bytes)); }
  static bool all_zero(Bytes bytes) { return bits(equal(bytes, zero())) == 0xFFFF; }
  static Bytes add_where(Bytes v, Mask m, unsigned char c) {
    return _mm_add_epi8(v, _mm_and_si128(m, splat(c)));
  }

  // The first `count` bytes (fewer than kWidth), the others zero.
  static Bytes keep_first(Bytes v, unsigned count) {
    return _mm_and_si128(
        v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kFirstBytes + 32 - count)));
  }
  // Sums of bytes, kept in 64-bit lanes.
  static Bytes add_sums(Bytes sums, Bytes v) {
    return _mm_add_epi64(sums, _mm_sad_epu8(v, zero()));
  }
  static std::size_t total(Bytes sums) {
    return static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
           static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
  }
};

}  // namespace json::detail
