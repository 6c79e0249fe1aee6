// The vector operations of SSSE3: those of SSE2 with byte shuffles, for the
// UTF-8 check's lookups. See simd.h; included only between JSON_BEGIN_SSSE3
// and JSON_END_TARGET, after simd_sse2.h.
#pragma once

#include <tmmintrin.h>

#include "json/simd.h"
#include "json/simd_sse2.h"

namespace json::detail {

// The text kernels need more than lookups (kLooksUpBytes stays false): only
// the UTF-8 check is compiled for this set.
struct Ssse3 : Sse2 {
  using Sse2::load;
  static Bytes load(const Lanes<kWidth>& lanes) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(lanes.bytes));
  }
  static Bytes repeated(const Lanes<16>& sixteen) { return load(sixteen); }
  static Bytes lookup(Bytes table, Bytes low_halves) { return _mm_shuffle_epi8(table, low_halves); }
  // Each byte kPlaces up, the first taking the last of the block before.
  template <int kPlaces>
  static Bytes before(Bytes block, Bytes block_before) {
    return _mm_alignr_epi8(block, block_before, 16 - kPlaces);
  }
};

}  // namespace json::detail
