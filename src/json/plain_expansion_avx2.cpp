// The widest way: every byte of a 32-byte block is given the bytes it
// stands for in the written text at once, and byte shuffles then close the
// gaps. Each byte's share depends only on itself and the byte before it:
//
//   printable ASCII      itself                        1 byte
//   lead of 2 bytes      \u0 and the 3rd hex digit     4 bytes
//   lead of 3 bytes      \u and the 1st hex digit      3 bytes
//   middle of 3 bytes    the 2nd hex digit             1 byte
//   last continuation    the 3rd and 4th hex digits    2 bytes
//
// so the block needs no loop over its characters and no branch on them.
#include <array>
#include <bit>
#include <cstdint>

#include "json/cpu_features.h"
#include "json/plain_expansion.h"

#ifdef JSON_X86_64
#include <immintrin.h>
#endif

namespace json::detail {

#ifdef JSON_X86_64

namespace {

struct alignas(16) Shuffle {
  unsigned char bytes[16];
};

// For four bytes' shares (four candidate bytes each), the shuffle that keeps
// the first 1 + n of byte i's, where n is the index's i-th pair of bits.
constexpr auto kShuffles = [] {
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

JSON_TARGET_AVX2 __m256i at_least(__m256i bytes, unsigned char floor) {
  return _mm256_cmpeq_epi8(_mm256_max_epu8(bytes, _mm256_set1_epi8(static_cast<char>(floor))),
                           bytes);
}

JSON_TARGET_AVX2 __m256i byte_mask(unsigned char value) {
  return _mm256_set1_epi8(static_cast<char>(value));
}

JSON_TARGET_AVX2 __m256i shuffle_of(std::uint64_t indices, int low_group) {
  const auto low = reinterpret_cast<const __m128i*>(&kShuffles[indices >> (8 * low_group) & 0xFF]);
  const auto high =
      reinterpret_cast<const __m128i*>(&kShuffles[indices >> (8 * (low_group + 4)) & 0xFF]);
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_load_si128(low)), _mm_load_si128(high),
                                 1);
}

JSON_TARGET_AVX2 void store16(char* to, __m128i bytes) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), bytes);
}

}  // namespace

JSON_TARGET_AVX2 void expand_avx2(const unsigned char*& p, const unsigned char* end, char*& o) {
  const __m256i hex_digits = _mm256_setr_epi8('0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a',
                                              'b', 'c', 'd', 'e', 'f', '0', '1', '2', '3', '4', '5',
                                              '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f');
  while (end - p >= 32) {
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i stop = _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpeq_epi8(b, byte_mask('"')),
                        _mm256_cmpeq_epi8(b, byte_mask('\\'))),
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(b, byte_mask(0x7F)),
                                        _mm256_cmpeq_epi8(_mm256_min_epu8(b, byte_mask(0x1F)), b)),
                        at_least(b, 0xF0)));
    const auto stops = static_cast<std::uint32_t>(_mm256_movemask_epi8(stop));
    if ((stops | static_cast<std::uint32_t>(_mm256_movemask_epi8(b))) == 0) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), b);
      p += 32;
      o += 32;
      continue;
    }
    if ((stops & 1) != 0) return;
    const __m256i lead = at_least(b, 0xC0);
    const __m256i lead3 = at_least(b, 0xE0);
    // A character cut by the block's end is left whole for the next block,
    // so that every block begins on a character.
    const auto leads = static_cast<std::uint32_t>(_mm256_movemask_epi8(lead));
    const auto lead3s = static_cast<std::uint32_t>(_mm256_movemask_epi8(lead3));
    const std::uint32_t cut = (leads >> 31) != 0        ? 1u << 31
                              : (lead3s >> 30 & 1) != 0 ? 1u << 30
                                                        : 0;
    const std::uint32_t ends = stops | cut;
    const unsigned limit = ends != 0 ? static_cast<unsigned>(std::countr_zero(ends)) : 32;

    // The byte before each byte; the first byte of a block begins a
    // character, so what stands before it does not matter.
    const __m256i before = _mm256_alignr_epi8(b, _mm256_permute2x128_si256(b, b, 0x08), 15);
    const __m256i continuation = _mm256_cmpgt_epi8(_mm256_set1_epi8(-64), b);  // 0x80..0xBF
    const __m256i after_lead3 = at_least(before, 0xE0);
    const __m256i middle = _mm256_and_si256(continuation, after_lead3);
    const __m256i last = _mm256_andnot_si256(after_lead3, continuation);
    const __m256i lead2 = _mm256_andnot_si256(lead3, lead);

    // Of a character's bits, the lead and middle bytes' give one hex digit
    // each, and the last byte's, with two from the byte before, two.
    const __m256i nibble = byte_mask(0x0F);
    const __m256i digit_a = _mm256_shuffle_epi8(
        hex_digits, _mm256_and_si256(_mm256_srli_epi16(b, 2), nibble));  // bits 5..2
    const __m256i digit_b = _mm256_shuffle_epi8(hex_digits, _mm256_and_si256(b, nibble));
    const __m256i digit_c = _mm256_shuffle_epi8(
        hex_digits, _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(before, 2), byte_mask(0x0C)),
                                    _mm256_and_si256(_mm256_srli_epi16(b, 4), byte_mask(0x03))));

    __m256i byte0 = _mm256_blendv_epi8(b, byte_mask('\\'), lead);
    byte0 = _mm256_blendv_epi8(byte0, digit_a, middle);
    byte0 = _mm256_blendv_epi8(byte0, digit_c, last);
    const __m256i byte1 = _mm256_blendv_epi8(byte_mask('u'), digit_b, continuation);
    const __m256i byte2 = _mm256_blendv_epi8(byte_mask('0'), digit_b, lead3);
    const __m256i byte3 = digit_a;
    // Each byte's share less one: 0 to 3.
    const __m256i extra = _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(lead2, byte_mask(3)),
                                                          _mm256_and_si256(lead3, byte_mask(2))),
                                          _mm256_and_si256(last, byte_mask(1)));

    // Four bytes' shares make a group; its index packs their four sizes in
    // two bits each. Group g sits in the low half of candidates[g % 4] when
    // g < 4, in the high half otherwise.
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
    // Byte g: where group g's text ends (at most 128, so no byte overflows).
    const std::uint64_t group_ends = sizes * kOnes;
    const std::uint64_t group_starts = group_ends << 8;

    const __m256i low01 = _mm256_unpacklo_epi8(byte0, byte1);
    const __m256i high01 = _mm256_unpackhi_epi8(byte0, byte1);
    const __m256i low23 = _mm256_unpacklo_epi8(byte2, byte3);
    const __m256i high23 = _mm256_unpackhi_epi8(byte2, byte3);
    const __m256i kept[4] = {
        _mm256_shuffle_epi8(_mm256_unpacklo_epi16(low01, low23), shuffle_of(indices, 0)),
        _mm256_shuffle_epi8(_mm256_unpackhi_epi16(low01, low23), shuffle_of(indices, 1)),
        _mm256_shuffle_epi8(_mm256_unpacklo_epi16(high01, high23), shuffle_of(indices, 2)),
        _mm256_shuffle_epi8(_mm256_unpackhi_epi16(high01, high23), shuffle_of(indices, 3))};
    // In order: each store runs past its group's text into the next one's.
    for (int g = 0; g < 4; ++g) {
      store16(o + (group_starts >> (8 * g) & 0xFF), _mm256_castsi256_si128(kept[g]));
    }
    for (int g = 0; g < 4; ++g) {
      store16(o + (group_starts >> (8 * (g + 4)) & 0xFF), _mm256_extracti128_si256(kept[g], 1));
    }

    p += limit;
    if (limit == 32) {
      o += group_ends >> 56;
      continue;
    }
    // Only the bytes before the limit count.
    const unsigned group = limit / 4;
    const unsigned within = limit % 4;
    const auto fields = static_cast<unsigned>(indices >> (8 * group)) & ((1u << (2 * within)) - 1);
    o += (group_starts >> (8 * group) & 0xFF) + within + (fields & 3) + (fields >> 2 & 3) +
         (fields >> 4 & 3);
    if ((stops >> limit & 1) != 0) return;
  }
  expand_sse2(p, end, o);
}

#else

void expand_avx2(const unsigned char*& p, const unsigned char* end, char*& o) {
  expand_portable(p, end, o);
}

#endif

}  // namespace json::detail
