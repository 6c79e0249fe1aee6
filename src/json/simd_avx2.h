// The vector operations of AVX2: thirty-two bytes at a time, conditions as
// registers of 0x00 and 0xFF, text laid out by byte shuffles. See simd.h;
// included only between JSON_BEGIN_AVX2 and JSON_END_TARGET.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <immintrin.h>

#include "json/cpu_features.h"
#include "json/simd.h"

namespace json::detail {

struct Avx2 {
  static constexpr int kWidth = 32;
  static constexpr bool kLooksUpBytes = true;
  using Bits = std::uint32_t;
  using Bytes = __m256i;
  using Mask = __m256i;

  static Bytes load(const unsigned char* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  static Bytes load(const Lanes<kWidth>& lanes) {
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes.bytes));
  }
  // Sixteen bytes in each 16-byte lane.
  static Bytes repeated(const Lanes<16>& sixteen) {
    return _mm256_broadcastsi128_si256(
        _mm_load_si128(reinterpret_cast<const __m128i*>(sixteen.bytes)));
  }
  // The first `count` bytes from `p` (fewer than kWidth), the others
  // zero, reading nothing beyond them.
  static Bytes load_first(const unsigned char* p, unsigned count) {
    unsigned char bytes[kWidth] = {};
    std::memcpy(bytes, p, count);
    return load(bytes);
  }
  static void store(char* o, Bytes bytes) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), bytes);
  }
  static Bytes splat(unsigned char c) { return _mm256_set1_epi8(static_cast<char>(c)); }
  static Bytes zero() { return _mm256_setzero_si256(); }
  static Bytes both(Bytes a, Bytes b) { return _mm256_and_si256(a, b); }
  static Bytes either(Bytes a, Bytes b) { return _mm256_or_si256(a, b); }
  static Bytes differing(Bytes a, Bytes b) { return _mm256_xor_si256(a, b); }
  static Bytes plus(Bytes a, Bytes b) { return _mm256_add_epi8(a, b); }
  static Bytes minus_or_zero(Bytes a, Bytes b) { return _mm256_subs_epu8(a, b); }
  template <int kBits>
  static Bytes shift_right(Bytes a) {
    return _mm256_srli_epi16(a, kBits);
  }
  template <int kBits>
  static Bytes shift_left(Bytes a) {
    return _mm256_slli_epi16(a, kBits);
  }
  static Bytes lookup(Bytes table, Bytes low_halves) {
    return _mm256_shuffle_epi8(table, low_halves);
  }
  static Bytes lookup(const Lanes<kWidth>& table, Bytes low_halves) {
    return lookup(load(table), low_halves);
  }
  // Each byte one place up the block, the first taking zero.
  static Bytes shifted_up(Bytes a) {
    return _mm256_alignr_epi8(a, _mm256_permute2x128_si256(a, a, 0x08), 15);
  }
  // Each byte kPlaces up, the first taking the last of the block before.
  template <int kPlaces>
  static Bytes before(Bytes block, Bytes block_before) {
    // The high half of the block before and the low half of this one.
    const Bytes joined = _mm256_permute2x128_si256(block_before, block, 0x21);
    return _mm256_alignr_epi8(block, joined, 16 - kPlaces);
  }

  static Mask equal(Bytes a, Bytes b) { return _mm256_cmpeq_epi8(a, b); }
  static Mask below(Bytes a, unsigned char c) {
    return _mm256_cmpeq_epi8(_mm256_min_epu8(a, splat(static_cast<unsigned char>(c - 1))), a);
  }
  static Mask greater(Bytes a, Bytes b) { return _mm256_cmpgt_epi8(a, b); }
  static Mask mask_and(Mask a, Mask b) { return _mm256_and_si256(a, b); }
  static Mask mask_or(Mask a, Mask b) { return _mm256_or_si256(a, b); }
  static Mask mask_xor(Mask a, Mask b) { return _mm256_xor_si256(a, b); }
  static Bits bits(Mask m) { return static_cast<Bits>(_mm256_movemask_epi8(m)); }
  static Bits high_bits(Bytes bytes) { return static_cast<Bits>(_mm256_movemask_epi8(bytes)); }
  static Bits nonzero_bits(Bytes bytes) { return ~bits(equal(bytes, zero())); }
  static bool all_zero(Bytes bytes) { return _mm256_testz_si256(bytes, bytes) != 0; }
  static Bytes select(Mask m, Bytes if_set, Bytes otherwise) {
    return _mm256_blendv_epi8(otherwise, if_set, m);
  }
  static Bytes add_where(Bytes v, Mask m, unsigned char c) {
    return _mm256_add_epi8(v, _mm256_and_si256(m, splat(c)));
  }

  static Bytes keep_first(Bytes v, unsigned count) {
    return _mm256_and_si256(
        v, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kFirstBytes + 32 - count)));
  }
  static Bytes add_sums(Bytes sums, Bytes v) {
    return _mm256_add_epi64(sums, _mm256_sad_epu8(v, zero()));
  }
  static std::size_t total(Bytes sums) {
    const __m128i halves =
        _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    return static_cast<std::size_t>(_mm_cvtsi128_si64(halves)) +
           static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(halves, halves)));
  }

  // Writes the bytes that the first `limit` bytes of a block stand for:
  // byte i stands for the first 1 + extra[i] of planes[0..3][i]. Four
  // bytes' shares make a group, laid out by one shuffle from a table.
  JSON_ALWAYS_INLINE static char* write_shares(const Bytes (&planes)[4], Bytes extra,
                                               unsigned limit, char* o) {
    // A group's index packs its four sizes less one in two bits each.
    // Group g stands in the low half of the g % 4-th candidate vector when
    // g < 4, in its high half otherwise.
    const __m256i pairs = _mm256_maddubs_epi16(extra, _mm256_set1_epi16(0x0401));
    const __m256i quads = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00100001));
    const __m256i packed = _mm256_packus_epi16(_mm256_packus_epi32(quads, quads), quads);
    const std::uint64_t indices =
        static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm256_castsi256_si128(packed))) |
        std::uint64_t{
            static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm256_extracti128_si256(packed, 1)))}
            << 32;
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    std::uint64_t sizes = (indices & 0x33 * kOnes) + (indices >> 2 & 0x33 * kOnes);
    sizes = (sizes & 0x0F * kOnes) + (sizes >> 4 & 0x0F * kOnes) + 4 * kOnes;
    // Byte g: where group g's text ends (at most 128, so no byte
    // overflows), and where it starts.
    const std::uint64_t group_ends = sizes * kOnes;
    const std::uint64_t group_starts = group_ends << 8;
    unsigned char index[8];
    unsigned char start[8];
    std::memcpy(index, &indices, sizeof index);
    std::memcpy(start, &group_starts, sizeof start);

    const __m256i low01 = _mm256_unpacklo_epi8(planes[0], planes[1]);
    const __m256i high01 = _mm256_unpackhi_epi8(planes[0], planes[1]);
    const __m256i low23 = _mm256_unpacklo_epi8(planes[2], planes[3]);
    const __m256i high23 = _mm256_unpackhi_epi8(planes[2], planes[3]);
    const __m256i kept0 =
        _mm256_shuffle_epi8(_mm256_unpacklo_epi16(low01, low23), shuffles_of(index[0], index[4]));
    const __m256i kept1 =
        _mm256_shuffle_epi8(_mm256_unpackhi_epi16(low01, low23), shuffles_of(index[1], index[5]));
    const __m256i kept2 =
        _mm256_shuffle_epi8(_mm256_unpacklo_epi16(high01, high23), shuffles_of(index[2], index[6]));
    const __m256i kept3 =
        _mm256_shuffle_epi8(_mm256_unpackhi_epi16(high01, high23), shuffles_of(index[3], index[7]));
    // In order: each store runs past its group's text into the next one's.
    store16(o + start[0], _mm256_castsi256_si128(kept0));
    store16(o + start[1], _mm256_castsi256_si128(kept1));
    store16(o + start[2], _mm256_castsi256_si128(kept2));
    store16(o + start[3], _mm256_castsi256_si128(kept3));
    store16(o + start[4], _mm256_extracti128_si256(kept0, 1));
    store16(o + start[5], _mm256_extracti128_si256(kept1, 1));
    store16(o + start[6], _mm256_extracti128_si256(kept2, 1));
    store16(o + start[7], _mm256_extracti128_si256(kept3, 1));

    if (limit == kWidth) return o + (group_ends >> 56);
    // Only the bytes before the limit count.
    const unsigned group = limit / 4;
    const unsigned within = limit % 4;
    const unsigned fields = index[group] & ((1u << (2 * within)) - 1);
    return o + start[group] + within + (fields & 3) + (fields >> 2 & 3) + (fields >> 4 & 3);
  }

 private:
  struct alignas(16) Shuffle {
    unsigned char bytes[16];
  };

  // For four bytes' shares (four candidate bytes each), the shuffle that
  // keeps the first 1 + n of byte i's, where n is the index's i-th pair of
  // bits.
  static constexpr auto kShuffles = [] {
    std::array<Shuffle, 256> table{};
    for (int index = 0; index < 256; ++index) {
      int out = 0;
      for (int i = 0; i < 4; ++i) {
        const int length = 1 + (index >> (2 * i) & 3);
        for (int k = 0; k < length; ++k) {
          table[index].bytes[out++] = static_cast<unsigned char>(4 * i + k);
        }
      }
      for (; out < 16; ++out) table[index].bytes[out] = 0x80;  // cleared
    }
    return table;
  }();

  // The shuffles of two groups, one for each half.
  static Bytes shuffles_of(unsigned char low_index, unsigned char high_index) {
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(
            _mm_load_si128(reinterpret_cast<const __m128i*>(&kShuffles[low_index]))),
        _mm_load_si128(reinterpret_cast<const __m128i*>(&kShuffles[high_index])), 1);
  }

  static void store16(char* to, __m128i bytes) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), bytes);
  }
};

}  // namespace json::detail
