// The widest way, where the processor has AVX-512 with byte permutes and
// compression (VBMI and VBMI2): the same shares of the written text per
// byte as the AVX2 way (see plain_expansion_avx2.cpp), 64 bytes at a time,
// and the gaps closed by one compression per sixteen bytes instead of a
// shuffle per four.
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

struct alignas(64) Table {
  unsigned char bytes[64];
};

// Sixteen bytes, the same in each of the four lanes, for byte shuffles.
constexpr Table lanes_of(const unsigned char (&bytes)[16]) {
  Table table{};
  for (int i = 0; i < 64; ++i) table.bytes[i] = bytes[i % 16];
  return table;
}

template <typename Index>
constexpr Table indices(Index index) {
  Table table{};
  for (int i = 0; i < 64; ++i) table.bytes[i] = static_cast<unsigned char>(index(i));
  return table;
}

constexpr unsigned char kControl = 1, kQuote = 2, kBackslash = 4, kDel = 8, kLead4 = 16;
constexpr unsigned char kAnyLow = kControl | kLead4;
constexpr unsigned char kStopsByHighBytes[16] = {
    kControl, kControl, kQuote, 0, 0, kBackslash, 0, kDel, 0, 0, 0, 0, 0, 0, 0, kLead4};
constexpr unsigned char kStopsByLowBytes[16] = {kAnyLow,
                                                kAnyLow,
                                                kAnyLow | kQuote,
                                                kAnyLow,
                                                kAnyLow,
                                                kAnyLow,
                                                kAnyLow,
                                                kAnyLow,
                                                kAnyLow,
                                                kAnyLow,
                                                kAnyLow,
                                                kAnyLow,
                                                kAnyLow | kBackslash,
                                                kAnyLow,
                                                kAnyLow,
                                                kAnyLow | kDel};
constexpr unsigned char kKindByHighBytes[16] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 3, 3};
// A byte's share of the written text by its kind; a continuation counts as
// a last byte here.
constexpr unsigned char kSizeByKindBytes[16] = {1, 2, 4, 3};
constexpr unsigned char kHexBytes[16] = {'0', '1', '2', '3', '4', '5', '6', '7',
                                         '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};

constexpr Table kStopsByHigh = lanes_of(kStopsByHighBytes);
constexpr Table kStopsByLow = lanes_of(kStopsByLowBytes);
constexpr Table kKindByHigh = lanes_of(kKindByHighBytes);
constexpr Table kSizeByKind = lanes_of(kSizeByKindBytes);
constexpr Table kHexDigits = lanes_of(kHexBytes);
// The characters that follow a backslash in the escapes the writer writes
// as they stand: " \ b f n r t, found as kStopsByHigh finds stops.
constexpr unsigned char kEscapedByHighBytes[16] = {0, 0, 1, 0, 0, 2, 4, 8, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr unsigned char kEscapedByLowBytes[16] = {0, 0, 1 | 4 | 8, 0, 8, 0, 4, 0,
                                                  0, 0, 0,         0, 2, 0, 4, 0};
constexpr Table kEscapedByHigh = lanes_of(kEscapedByHighBytes);
constexpr Table kEscapedByLow = lanes_of(kEscapedByLowBytes);
// Each byte from the one before it (the first from nowhere).
constexpr Table kBefore = indices([](int i) { return i == 0 ? 0 : i - 1; });
// Two vectors interleaved byte by byte: their first or last 32 bytes.
constexpr Table kPairsLow = indices([](int i) { return i / 2 + (i % 2) * 64; });
constexpr Table kPairsHigh = indices([](int i) { return 32 + i / 2 + (i % 2) * 64; });
// Two vectors of pairs interleaved pair by pair: their first or last 16.
constexpr Table kQuadsLow = indices([](int i) { return (i / 4) * 2 + i % 2 + (i % 4 / 2) * 64; });
constexpr Table kQuadsHigh =
    indices([](int i) { return 32 + (i / 4) * 2 + i % 2 + (i % 4 / 2) * 64; });
// For sixteen bytes' four candidates each: which byte's size applies, and
// which candidate each is.
constexpr Table kSizeOf[4] = {
    indices([](int i) { return i / 4; }), indices([](int i) { return 16 + i / 4; }),
    indices([](int i) { return 32 + i / 4; }), indices([](int i) { return 48 + i / 4; })};
constexpr Table kCandidate = indices([](int i) { return i % 4; });

JSON_TARGET_AVX512 __m512i load(const Table& table) {
  return _mm512_load_si512(reinterpret_cast<const void*>(table.bytes));
}

JSON_TARGET_AVX512 __m512i repeated(char value) { return _mm512_set1_epi8(value); }

// The bytes of `bytes` that `index` names, in its order. (GCC's own
// _mm512_permutexvar_epi8 trips its warning about an uninitialised value.)
JSON_TARGET_AVX512 __m512i permuted(const Table& index, __m512i bytes) {
  return _mm512_maskz_permutexvar_epi8(~std::uint64_t{0}, load(index), bytes);
}

// The first `count` bits (count at most 64).
std::uint64_t first_bits(unsigned count) {
  return count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

struct Step {
  unsigned length;
  bool stopped;
  char* out;
};

// Writes the 64 bytes at `p` as far as the first stop, or as far as the
// last character that ends in them. In a JSON string's raw bytes, a
// backslash that follows no backslash begins an escape (a block begins
// where no escape is open), and one whose escape the writer writes as it
// stands passes with that character as plain ASCII.
template <bool kJsonString>
JSON_TARGET_AVX512 Step expand_block(const unsigned char* p, char* o) {
  const __m512i b = _mm512_loadu_si512(reinterpret_cast<const void*>(p));
  const __m512i low_half = repeated(0x0F);
  const __m512i high = _mm512_and_si512(_mm512_srli_epi16(b, 4), low_half);
  const __m512i low = _mm512_and_si512(b, low_half);
  const __m512i stop_bits = _mm512_and_si512(_mm512_shuffle_epi8(load(kStopsByHigh), high),
                                             _mm512_shuffle_epi8(load(kStopsByLow), low));
  std::uint64_t stops = _mm512_test_epi8_mask(stop_bits, stop_bits);
  if constexpr (kJsonString) {
    const std::uint64_t backslashes = _mm512_cmpeq_epi8_mask(b, repeated('\\'));
    const __m512i escaped_bits = _mm512_and_si512(_mm512_shuffle_epi8(load(kEscapedByHigh), high),
                                                  _mm512_shuffle_epi8(load(kEscapedByLow), low));
    const std::uint64_t escaped = _mm512_test_epi8_mask(escaped_bits, escaped_bits);
    const std::uint64_t escapes = escapes_written_as_they_stand(backslashes, escaped);
    stops &= ~(escapes | escapes << 1);
  }
  if ((stops & 1) != 0) return {0, true, o};
  // A character cut by the block's end is left whole for the next block.
  const std::uint64_t cut = p[63] >= 0xC0   ? std::uint64_t{1} << 63
                            : p[62] >= 0xE0 ? std::uint64_t{1} << 62
                                            : 0;
  const std::uint64_t ends = stops | cut;
  const unsigned limit = ends != 0 ? static_cast<unsigned>(std::countr_zero(ends)) : 64;
  const bool stopped = limit < 64 && (stops >> limit & 1) != 0;
  const std::uint64_t taken = first_bits(limit);
  if ((_mm512_movepi8_mask(b) & taken) == 0) {
    _mm512_storeu_si512(reinterpret_cast<void*>(o), b);
    return {limit, stopped, o + limit};
  }

  const __m512i kind = _mm512_shuffle_epi8(load(kKindByHigh), high);
  const __m512i before = _mm512_maskz_permutexvar_epi8(~std::uint64_t{1}, load(kBefore), b);
  const __m512i kind_before = _mm512_maskz_permutexvar_epi8(~std::uint64_t{1}, load(kBefore), kind);
  const __mmask64 lead = _mm512_cmpgt_epu8_mask(kind, repeated(1));
  const __mmask64 lead3 = _mm512_cmpeq_epi8_mask(kind, repeated(3));
  const __mmask64 continuation = _mm512_cmpeq_epi8_mask(kind, repeated(1));
  const __mmask64 middle = continuation & _mm512_cmpeq_epi8_mask(kind_before, repeated(3));
  const __mmask64 last = continuation & ~middle;

  const __m512i digit_a =
      _mm512_shuffle_epi8(load(kHexDigits), _mm512_and_si512(_mm512_srli_epi16(b, 2), low_half));
  const __m512i digit_b = _mm512_shuffle_epi8(load(kHexDigits), low);
  const __m512i digit_c = _mm512_shuffle_epi8(
      load(kHexDigits),
      _mm512_or_si512(_mm512_and_si512(_mm512_slli_epi16(before, 2), repeated(0x0C)),
                      _mm512_and_si512(high, repeated(0x03))));
  __m512i byte0 = _mm512_mask_mov_epi8(b, lead, repeated('\\'));
  byte0 = _mm512_mask_mov_epi8(byte0, middle, digit_a);
  byte0 = _mm512_mask_mov_epi8(byte0, last, digit_c);
  const __m512i byte1 = _mm512_mask_mov_epi8(repeated('u'), continuation, digit_b);
  const __m512i byte2 = _mm512_mask_mov_epi8(repeated('0'), lead3, digit_b);
  const __m512i byte3 = digit_a;
  // Each byte's share; a middle byte's is one less than a last byte's.
  const __m512i last_sizes = _mm512_shuffle_epi8(load(kSizeByKind), kind);
  const __m512i sizes = _mm512_mask_sub_epi8(last_sizes, middle, last_sizes, repeated(1));

  const __m512i pairs_low = _mm512_permutex2var_epi8(byte0, load(kPairsLow), byte1);
  const __m512i pairs_high = _mm512_permutex2var_epi8(byte0, load(kPairsHigh), byte1);
  const __m512i pairs23_low = _mm512_permutex2var_epi8(byte2, load(kPairsLow), byte3);
  const __m512i pairs23_high = _mm512_permutex2var_epi8(byte2, load(kPairsHigh), byte3);
  const __m512i quads[4] = {_mm512_permutex2var_epi8(pairs_low, load(kQuadsLow), pairs23_low),
                            _mm512_permutex2var_epi8(pairs_low, load(kQuadsHigh), pairs23_low),
                            _mm512_permutex2var_epi8(pairs_high, load(kQuadsLow), pairs23_high),
                            _mm512_permutex2var_epi8(pairs_high, load(kQuadsHigh), pairs23_high)};
  for (int k = 0; k < 4; ++k) {
    // Of sixteen bytes' candidates, the first `size` of each, for the bytes
    // before the limit.
    const unsigned before_limit = limit > 16u * k ? limit - 16u * k : 0;
    const __mmask64 keep = _mm512_cmplt_epu8_mask(load(kCandidate), permuted(kSizeOf[k], sizes)) &
                           first_bits(4 * before_limit);
    _mm512_storeu_si512(reinterpret_cast<void*>(o), _mm512_maskz_compress_epi8(keep, quads[k]));
    o += std::popcount(keep);
  }
  return {limit, stopped, o};
}

// Works on copies of the cursors, as the AVX2 way does.
template <bool kJsonString>
JSON_TARGET_AVX512 void expand_blocks(const unsigned char*& cursor, const unsigned char* end,
                                      char*& out) {
  const unsigned char* p = cursor;
  char* o = out;
  for (;;) {
    if (end - p >= 64) {
      const Step step = expand_block<kJsonString>(p, o);
      p += step.length;
      o = step.out;
      if (step.stopped) break;
      continue;
    }
    if (p == end) break;
    // The last bytes, in a block of their own that a quote closes.
    unsigned char last[64];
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

void expand_avx512(const unsigned char*& p, const unsigned char* end, char*& o) {
  expand_blocks<false>(p, end, o);
}

void expand_avx512_json(const unsigned char*& p, const unsigned char* end, char*& o) {
  expand_blocks<true>(p, end, o);
}

#else

void expand_avx512(const unsigned char*& p, const unsigned char* end, char*& o) {
  expand_portable(p, end, o);
}

void expand_avx512_json(const unsigned char*& p, const unsigned char* end, char*& o) {
  expand_portable(p, end, o);
}

#endif

}  // namespace json::detail
