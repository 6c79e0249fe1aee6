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
#include <cstring>

#include "json/byte_scan.h"
#include "json/cpu_features.h"
#include "json/plain_expansion.h"

#ifdef JSON_X86_64
#include <immintrin.h>
#endif

namespace json::detail {

#ifdef JSON_X86_64

namespace {

// A 32-byte constant, read from memory so that it takes no register of its
// own; the tables of byte shuffles stand twice, once for each half.
struct alignas(32) Table {
  unsigned char bytes[32];
};

constexpr Table table_of(const std::array<unsigned char, 16>& bytes) {
  Table table{};
  for (int i = 0; i < 32; ++i) table.bytes[i] = bytes[i % 16];
  return table;
}

constexpr Table repeated(unsigned char value) {
  Table table{};
  for (unsigned char& byte : table.bytes) byte = value;
  return table;
}

// A byte stops a run when the bits its high and its low half allow meet:
// control characters (high half 0 or 1), the quote (0x22), the backslash
// (0x5C), DEL (0x7F) and the first bytes of four-byte characters (0xF_).
constexpr unsigned char kControl = 1, kQuote = 2, kBackslash = 4, kDel = 8, kLead4 = 16;
constexpr unsigned char kAnyLow = kControl | kLead4;
constexpr Table kStopsByHigh =
    table_of({kControl, kControl, kQuote, 0, 0, kBackslash, 0, kDel, 0, 0, 0, 0, 0, 0, 0, kLead4});
constexpr Table kStopsByLow = table_of(
    {kAnyLow, kAnyLow, kAnyLow | kQuote, kAnyLow, kAnyLow, kAnyLow, kAnyLow, kAnyLow, kAnyLow,
     kAnyLow, kAnyLow, kAnyLow, kAnyLow | kBackslash, kAnyLow, kAnyLow, kAnyLow | kDel});
// A byte's kind by its high half: ASCII 0, continuation 1, first of two 2,
// first of three 3 (and of four, which stops the run first).
constexpr Table kKindByHigh = table_of({0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 3, 3});
// A byte's share of the written text, less one, by its kind; a
// continuation counts as a last byte here.
constexpr Table kExtraByKind = table_of({0, 1, 3, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
constexpr Table kHexDigits =
    table_of({'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'});
// The characters that follow a backslash in the escapes the writer writes
// as they stand: " \ b f n r t, found as kStopsByHigh finds stops.
constexpr Table kEscapedByHigh = table_of({0, 0, 1, 0, 0, 2, 4, 8, 0, 0, 0, 0, 0, 0, 0, 0});
constexpr Table kEscapedByLow = table_of({0, 0, 1 | 4 | 8, 0, 8, 0, 4, 0, 0, 0, 0, 0, 2, 0, 4, 0});
constexpr Table kLowHalf = repeated(0x0F);
constexpr Table kTwoBits = repeated(0x03);
constexpr Table kTwoBitsUp = repeated(0x0C);
constexpr Table kOne = repeated(1);
constexpr Table kThree = repeated(3);
constexpr Table kBackslashes = repeated('\\');
constexpr Table kUs = repeated('u');
constexpr Table kZeros = repeated('0');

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

JSON_TARGET_AVX2 __m256i load(const Table& table) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(table.bytes));
}

// The shuffles of two groups, one for each half.
JSON_TARGET_AVX2 __m256i shuffles_of(unsigned char low_index, unsigned char high_index) {
  return _mm256_inserti128_si256(
      _mm256_castsi128_si256(
          _mm_load_si128(reinterpret_cast<const __m128i*>(&kShuffles[low_index]))),
      _mm_load_si128(reinterpret_cast<const __m128i*>(&kShuffles[high_index])), 1);
}

JSON_TARGET_AVX2 void store16(char* to, __m128i bytes) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), bytes);
}

// Each byte shifted one place up the block, the first taking zero.
JSON_TARGET_AVX2 __m256i shifted_up(__m256i bytes) {
  return _mm256_alignr_epi8(bytes, _mm256_permute2x128_si256(bytes, bytes, 0x08), 15);
}

// How far a block's reading went, whether it ended at a stop, and where its
// writing ended.
struct Step {
  unsigned length;
  bool stopped;
  char* out;
};

// Writes the 32 bytes at `p` as far as the first stop, or as far as the
// last character that ends in them. In a JSON string's raw bytes, a
// backslash that follows no backslash begins an escape (a block begins
// where no escape is open), and one whose escape the writer writes as it
// stands passes with that character as plain ASCII.
template <bool kJsonString>
JSON_TARGET_AVX2 Step expand_block(const unsigned char* p, char* o) {
  const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i high = _mm256_and_si256(_mm256_srli_epi16(b, 4), load(kLowHalf));
  const __m256i low = _mm256_and_si256(b, load(kLowHalf));
  auto stops = ~static_cast<std::uint32_t>(_mm256_movemask_epi8(
      _mm256_cmpeq_epi8(_mm256_and_si256(_mm256_shuffle_epi8(load(kStopsByHigh), high),
                                         _mm256_shuffle_epi8(load(kStopsByLow), low)),
                        _mm256_setzero_si256())));
  if constexpr (kJsonString) {
    const auto backslashes =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, load(kBackslashes))));
    const auto escaped = ~static_cast<std::uint32_t>(_mm256_movemask_epi8(
        _mm256_cmpeq_epi8(_mm256_and_si256(_mm256_shuffle_epi8(load(kEscapedByHigh), high),
                                           _mm256_shuffle_epi8(load(kEscapedByLow), low)),
                          _mm256_setzero_si256())));
    const std::uint32_t escapes = escapes_written_as_they_stand(backslashes, escaped);
    stops &= ~(escapes | escapes << 1);
  }
  if ((stops & 1) != 0) return {0, true, o};
  // A character cut by the block's end is left whole for the next block,
  // so that every block begins on a character.
  const std::uint32_t cut = p[31] >= 0xC0 ? 1u << 31 : p[30] >= 0xE0 ? 1u << 30 : 0;
  const std::uint32_t ends = stops | cut;
  const unsigned limit = ends != 0 ? static_cast<unsigned>(std::countr_zero(ends)) : 32;
  const bool stopped = limit < 32 && (stops >> limit & 1) != 0;
  // Plain ASCII up to the limit is stored as it stands.
  const auto beyond_ascii = static_cast<std::uint32_t>(_mm256_movemask_epi8(b));
  if ((beyond_ascii & (limit == 32 ? ~0u : (1u << limit) - 1)) == 0) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), b);
    return {limit, stopped, o + limit};
  }

  const __m256i kind = _mm256_shuffle_epi8(load(kKindByHigh), high);
  const __m256i lead = _mm256_cmpgt_epi8(kind, load(kOne));
  const __m256i lead3 = _mm256_cmpeq_epi8(kind, load(kThree));
  const __m256i continuation = _mm256_cmpeq_epi8(kind, load(kOne));
  // The first byte of a block begins a character, so what stands before
  // it does not matter.
  const __m256i middle =
      _mm256_and_si256(continuation, _mm256_cmpeq_epi8(shifted_up(kind), load(kThree)));
  const __m256i last = _mm256_xor_si256(continuation, middle);

  // Of a character's bits, the lead and middle bytes' give one hex digit
  // each, and the last byte's, with two from the byte before, two.
  const __m256i digit_a = _mm256_shuffle_epi8(
      load(kHexDigits), _mm256_and_si256(_mm256_srli_epi16(b, 2), load(kLowHalf)));
  const __m256i digit_b = _mm256_shuffle_epi8(load(kHexDigits), low);
  const __m256i digit_c = _mm256_shuffle_epi8(
      load(kHexDigits),
      _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(shifted_up(b), 2), load(kTwoBitsUp)),
                      _mm256_and_si256(high, load(kTwoBits))));

  __m256i byte0 = _mm256_blendv_epi8(b, load(kBackslashes), lead);
  byte0 = _mm256_blendv_epi8(byte0, digit_a, middle);
  byte0 = _mm256_blendv_epi8(byte0, digit_c, last);
  const __m256i byte1 = _mm256_blendv_epi8(load(kUs), digit_b, continuation);
  const __m256i byte2 = _mm256_blendv_epi8(load(kZeros), digit_b, lead3);
  const __m256i byte3 = digit_a;
  // Each byte's share less one, 0 to 3 (a middle byte's mask is -1).
  const __m256i extra = _mm256_add_epi8(_mm256_shuffle_epi8(load(kExtraByKind), kind), middle);

  // Four bytes' shares make a group; its index packs their four sizes in
  // two bits each. Group g stands in the low half of the g % 4-th
  // candidate vector when g < 4, in its high half otherwise.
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
  // Byte g: where group g's text ends (at most 128, so no byte overflows),
  // and where it starts.
  const std::uint64_t group_ends = sizes * kOnes;
  const std::uint64_t group_starts = group_ends << 8;
  unsigned char index[8];
  unsigned char start[8];
  std::memcpy(index, &indices, sizeof index);
  std::memcpy(start, &group_starts, sizeof start);

  const __m256i low01 = _mm256_unpacklo_epi8(byte0, byte1);
  const __m256i high01 = _mm256_unpackhi_epi8(byte0, byte1);
  const __m256i low23 = _mm256_unpacklo_epi8(byte2, byte3);
  const __m256i high23 = _mm256_unpackhi_epi8(byte2, byte3);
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

  if (limit == 32) return {32, false, o + (group_ends >> 56)};
  // Only the bytes before the limit count.
  const unsigned group = limit / 4;
  const unsigned within = limit % 4;
  const unsigned fields = index[group] & ((1u << (2 * within)) - 1);
  return {limit, stopped,
          o + start[group] + within + (fields & 3) + (fields >> 2 & 3) + (fields >> 4 & 3)};
}

// Works on copies of the cursors: a store through a char pointer may change
// any object, the cursors too, so that the compiler would read them again
// after every store.
template <bool kJsonString>
JSON_TARGET_AVX2 void expand_blocks(const unsigned char*& cursor, const unsigned char* end,
                                    char*& out) {
  const unsigned char* p = cursor;
  char* o = out;
  for (;;) {
    if (end - p >= 32) {
      const Step step = expand_block<kJsonString>(p, o);
      p += step.length;
      o = step.out;
      if (step.stopped) break;
      continue;
    }
    if (p == end) break;
    // The last bytes, in a block of their own that a quote closes, so that
    // short texts take one block too.
    unsigned char last[32];
    std::memset(last, '"', sizeof last);
    std::memcpy(last, p, static_cast<std::size_t>(end - p));
    const Step step = expand_block<kJsonString>(last, o);
    p += step.length;
    o = step.out;
    break;
  }
  cursor = p;
  out = o;
}

}  // namespace

void expand_avx2(const unsigned char*& p, const unsigned char* end, char*& o) {
  expand_blocks<false>(p, end, o);
}

void expand_avx2_json(const unsigned char*& p, const unsigned char* end, char*& o) {
  expand_blocks<true>(p, end, o);
}

#else

void expand_avx2(const unsigned char*& p, const unsigned char* end, char*& o) {
  expand_portable(p, end, o);
}

void expand_avx2_json(const unsigned char*& p, const unsigned char* end, char*& o) {
  expand_portable(p, end, o);
}

#endif

}  // namespace json::detail
