// The vector operations of AVX-512 with byte and word operations, byte
// permutes and byte compression (F, BW, VBMI, VBMI2): sixty-four bytes at
// a time, conditions in mask registers, text laid out by compression. See
// simd.h; included only between JSON_BEGIN_AVX512 and JSON_END_TARGET.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include <immintrin.h>

#include "json/cpu_features.h"
#include "json/simd.h"

namespace json::detail {

struct Avx512 {
  static constexpr int kWidth = 64;
  static constexpr bool kLooksUpBytes = true;
  using Bits = std::uint64_t;
  using Bytes = __m512i;
  using Mask = std::uint64_t;

  static Bytes load(const unsigned char* p) {
    return _mm512_loadu_si512(reinterpret_cast<const void*>(p));
  }
  static Bytes load(const Lanes<kWidth>& lanes) {
    return _mm512_load_si512(reinterpret_cast<const void*>(lanes.bytes));
  }
  // (Here and below, GCC's own unmasked forms trip its warning about an
  // uninitialised value.)
  static Bytes repeated(const Lanes<16>& sixteen) {
    return _mm512_maskz_broadcast_i32x4(
        kEvery32Bits, _mm_load_si128(reinterpret_cast<const __m128i*>(sixteen.bytes)));
  }
  // Masked off, the bytes beyond are not read.
  static Bytes load_first(const unsigned char* p, unsigned count) {
    return _mm512_maskz_loadu_epi8(first_bits<Mask>(count), p);
  }
  static void store(char* o, Bytes bytes) {
    _mm512_storeu_si512(reinterpret_cast<void*>(o), bytes);
  }
  static Bytes splat(unsigned char c) { return _mm512_set1_epi8(static_cast<char>(c)); }
  static Bytes zero() { return _mm512_setzero_si512(); }
  static Bytes both(Bytes a, Bytes b) { return _mm512_and_si512(a, b); }
  static Bytes either(Bytes a, Bytes b) { return _mm512_or_si512(a, b); }
  static Bytes differing(Bytes a, Bytes b) { return _mm512_xor_si512(a, b); }
  static Bytes plus(Bytes a, Bytes b) { return _mm512_add_epi8(a, b); }
  static Bytes minus_or_zero(Bytes a, Bytes b) { return _mm512_subs_epu8(a, b); }
  template <int kBits>
  static Bytes shift_right(Bytes a) {
    return _mm512_srli_epi16(a, kBits);
  }
  template <int kBits>
  static Bytes shift_left(Bytes a) {
    return _mm512_slli_epi16(a, kBits);
  }
  static Bytes lookup(Bytes table, Bytes low_halves) {
    return _mm512_shuffle_epi8(table, low_halves);
  }
  static Bytes lookup(const Lanes<kWidth>& table, Bytes low_halves) {
    return lookup(load(table), low_halves);
  }
  static Bytes shifted_up(Bytes a) { return permuted(~Mask{1}, kBefore, a); }
  template <int kPlaces>
  static Bytes before(Bytes block, Bytes block_before) {
    // Each 16-byte lane beside the one before it, the first beside the last
    // of the block before.
    const Bytes lanes_before = _mm512_maskz_alignr_epi64(kEvery64Bits, block, block_before, 6);
    return _mm512_alignr_epi8(block, lanes_before, 16 - kPlaces);
  }

  static Mask equal(Bytes a, Bytes b) { return _mm512_cmpeq_epi8_mask(a, b); }
  static Mask below(Bytes a, unsigned char c) { return _mm512_cmplt_epu8_mask(a, splat(c)); }
  static Mask greater(Bytes a, Bytes b) { return _mm512_cmpgt_epu8_mask(a, b); }
  static Mask mask_and(Mask a, Mask b) { return a & b; }
  static Mask mask_or(Mask a, Mask b) { return a | b; }
  static Mask mask_xor(Mask a, Mask b) { return a ^ b; }
  static Bits bits(Mask m) { return m; }
  static Bits high_bits(Bytes bytes) { return _mm512_movepi8_mask(bytes); }
  static Bits nonzero_bits(Bytes bytes) { return _mm512_test_epi8_mask(bytes, bytes); }
  static bool all_zero(Bytes bytes) { return nonzero_bits(bytes) == 0; }
  static Bytes select(Mask m, Bytes if_set, Bytes otherwise) {
    return _mm512_mask_mov_epi8(otherwise, m, if_set);
  }
  static Bytes add_where(Bytes v, Mask m, unsigned char c) {
    return _mm512_mask_add_epi8(v, m, v, splat(c));
  }

  static Bytes keep_first(Bytes v, unsigned count) {
    return _mm512_maskz_mov_epi8(first_bits<Mask>(count), v);
  }
  static Bytes add_sums(Bytes sums, Bytes v) {
    return _mm512_add_epi64(sums, _mm512_sad_epu8(v, zero()));
  }
  // (GCC's own reduction trips its warning about an uninitialised value,
  // so the sums are stored.)
  static std::size_t total(Bytes sums) {
    alignas(64) std::uint64_t lanes[8];
    _mm512_store_si512(reinterpret_cast<void*>(lanes), sums);
    std::size_t sum = 0;
    for (const std::uint64_t lane : lanes) sum += static_cast<std::size_t>(lane);
    return sum;
  }

  // Writes the bytes that the first `limit` bytes of a block stand for:
  // byte i stands for the first 1 + extra[i] of planes[0..3][i]. The
  // planes are interleaved into four vectors of sixteen bytes' candidates
  // each, and each compressed to the candidates kept.
  JSON_ALWAYS_INLINE static char* write_shares(const Bytes (&planes)[4], Bytes extra,
                                               unsigned limit, char* o) {
    const Bytes pairs_low = _mm512_permutex2var_epi8(planes[0], load(kPairsLow), planes[1]);
    const Bytes pairs_high = _mm512_permutex2var_epi8(planes[0], load(kPairsHigh), planes[1]);
    const Bytes pairs23_low = _mm512_permutex2var_epi8(planes[2], load(kPairsLow), planes[3]);
    const Bytes pairs23_high = _mm512_permutex2var_epi8(planes[2], load(kPairsHigh), planes[3]);
    const Bytes quads[4] = {_mm512_permutex2var_epi8(pairs_low, load(kQuadsLow), pairs23_low),
                            _mm512_permutex2var_epi8(pairs_low, load(kQuadsHigh), pairs23_low),
                            _mm512_permutex2var_epi8(pairs_high, load(kQuadsLow), pairs23_high),
                            _mm512_permutex2var_epi8(pairs_high, load(kQuadsHigh), pairs23_high)};
    for (int k = 0; k < 4; ++k) {
      // Of sixteen bytes' candidates, the first 1 + extra of each, for the
      // bytes before the limit.
      const unsigned before_limit = limit > 16u * k ? limit - 16u * k : 0;
      const Mask keep =
          _mm512_cmple_epu8_mask(load(kCandidate), permuted(~Mask{0}, kExtraOf[k], extra)) &
          first_bits<Mask>(4 * before_limit);
      _mm512_storeu_si512(reinterpret_cast<void*>(o), _mm512_maskz_compress_epi8(keep, quads[k]));
      o += std::popcount(keep);
    }
    return o;
  }

 private:
  static constexpr __mmask16 kEvery32Bits = 0xFFFF;
  static constexpr __mmask8 kEvery64Bits = 0xFF;

  // The bytes of `bytes` that `index` names, in its order, where `m` holds.
  // (GCC's own _mm512_permutexvar_epi8 trips its warning about an
  // uninitialised value.)
  static Bytes permuted(Mask m, const Lanes<kWidth>& index, Bytes bytes) {
    return _mm512_maskz_permutexvar_epi8(m, load(index), bytes);
  }

  // Each byte from the one before it (the first from nowhere).
  static constexpr auto kBefore = indices<kWidth>([](int i) { return i == 0 ? 0 : i - 1; });
  // Two vectors interleaved byte by byte: their first or last 32 bytes.
  static constexpr auto kPairsLow = indices<kWidth>([](int i) { return i / 2 + (i % 2) * 64; });
  static constexpr auto kPairsHigh =
      indices<kWidth>([](int i) { return 32 + i / 2 + (i % 2) * 64; });
  // Two vectors of pairs interleaved pair by pair: their first or last 16.
  static constexpr auto kQuadsLow =
      indices<kWidth>([](int i) { return (i / 4) * 2 + i % 2 + (i % 4 / 2) * 64; });
  static constexpr auto kQuadsHigh =
      indices<kWidth>([](int i) { return 32 + (i / 4) * 2 + i % 2 + (i % 4 / 2) * 64; });
  // For sixteen bytes' four candidates each: which byte's share applies,
  // and which candidate each is.
  static constexpr Lanes<kWidth> kExtraOf[4] = {indices<kWidth>([](int i) { return i / 4; }),
                                                indices<kWidth>([](int i) { return 16 + i / 4; }),
                                                indices<kWidth>([](int i) { return 32 + i / 4; }),
                                                indices<kWidth>([](int i) { return 48 + i / 4; })};
  static constexpr auto kCandidate = indices<kWidth>([](int i) { return i % 4; });
};

}  // namespace json::detail
