#include "json/utf8_validation.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/utf8.h"

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define JSON_UTF8_SIMD 1
#endif

namespace json::detail {
namespace {

// Skips ASCII a word at a time, then checks each multibyte sequence.
bool is_valid_utf8_by_character(const unsigned char* p, const unsigned char* end) {
  constexpr std::uint64_t kHighs = 0x8080808080808080;
  while (p != end) {
    while (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, sizeof word);
      if ((word & kHighs) != 0) break;
      p += 8;
    }
    while (p != end && *p < 0x80) ++p;
    if (p == end) return true;
    const std::size_t length = text::multibyte_length(p, end, false);
    if (length == 0) return false;
    p += length;
  }
  return true;
}

#ifdef JSON_UTF8_SIMD

// A block at a time, after Keiser and Lemire, "Validating UTF-8 in less than
// one instruction per byte" (2021). Each byte is classified by three table
// lookups, on the high and low half of the byte before it and the high half
// of its own; each bit below names one way a pair of bytes can be wrong, and
// a pair is wrong when all three lookups agree on a bit. Third and fourth
// bytes of longer sequences show as two continuations in a row, which is an
// error only where no lead byte two or three bytes back asks for them.
constexpr std::uint8_t kTooShort = 1 << 0;  // a lead byte or ASCII after a lead byte
constexpr std::uint8_t kTooLong = 1 << 1;   // a continuation byte after ASCII
constexpr std::uint8_t kOverlong3 = 1 << 2;
constexpr std::uint8_t kTooLarge = 1 << 3;
constexpr std::uint8_t kSurrogate = 1 << 4;
constexpr std::uint8_t kOverlong2 = 1 << 5;
constexpr std::uint8_t kTooLarge1000 = 1 << 6;
constexpr std::uint8_t kOverlong4 = 1 << 6;
constexpr std::uint8_t kTwoContinuations = 1 << 7;
constexpr std::uint8_t kCarry = kTooShort | kTooLong | kTwoContinuations;
constexpr std::uint8_t kLarge = kCarry | kTooLarge | kTooLarge1000;
constexpr std::uint8_t kContinuation = kTooLong | kOverlong2 | kTwoContinuations;

// Indexed by the high half of the first byte of a pair.
alignas(16) constexpr std::uint8_t kFirstHigh[16] = {
    kTooLong,
    kTooLong,
    kTooLong,
    kTooLong,
    kTooLong,
    kTooLong,
    kTooLong,
    kTooLong,
    kTwoContinuations,
    kTwoContinuations,
    kTwoContinuations,
    kTwoContinuations,
    kTooShort | kOverlong2,
    kTooShort,
    kTooShort | kOverlong3 | kSurrogate,
    kTooShort | kTooLarge | kTooLarge1000 | kOverlong4};
// Indexed by the low half of the first byte.
alignas(16) constexpr std::uint8_t kFirstLow[16] = {kCarry | kOverlong3 | kOverlong2 | kOverlong4,
                                                    kCarry | kOverlong2,
                                                    kCarry,
                                                    kCarry,
                                                    kCarry | kTooLarge,
                                                    kLarge,
                                                    kLarge,
                                                    kLarge,
                                                    kLarge,
                                                    kLarge,
                                                    kLarge,
                                                    kLarge,
                                                    kLarge,
                                                    kLarge | kSurrogate,
                                                    kLarge,
                                                    kLarge};
// Indexed by the high half of the second byte.
alignas(16) constexpr std::uint8_t kSecondHigh[16] = {
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kContinuation | kOverlong3 | kTooLarge1000 | kOverlong4,
    kContinuation | kOverlong3 | kTooLarge,
    kContinuation | kSurrogate | kTooLarge,
    kContinuation | kSurrogate | kTooLarge,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort};
// A sequence begun in the last three bytes of a block, at or above these,
// runs on into the next.
constexpr std::uint8_t kUnfinished[3] = {0xF0 - 1, 0xE0 - 1, 0xC0 - 1};

// The state of a check, 16 bytes at a time.
class Checker16 {
 public:
  __attribute__((target("ssse3"))) Checker16()
      : first_high_(load(kFirstHigh)),
        first_low_(load(kFirstLow)),
        second_high_(load(kSecondHigh)),
        unfinished_limits_(_mm_setr_epi8(
            -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, static_cast<char>(kUnfinished[0]),
            static_cast<char>(kUnfinished[1]), static_cast<char>(kUnfinished[2]))) {}

  __attribute__((target("ssse3"))) void check(__m128i input) {
    if (_mm_movemask_epi8(input) == 0) {
      errors_ = _mm_or_si128(errors_, unfinished_);  // ASCII finishes no sequence
      unfinished_ = _mm_setzero_si128();
    } else {
      const __m128i nibble = _mm_set1_epi8(0x0F);
      const __m128i previous_1 = _mm_alignr_epi8(input, before_, 15);
      const __m128i previous_2 = _mm_alignr_epi8(input, before_, 14);
      const __m128i previous_3 = _mm_alignr_epi8(input, before_, 13);
      const __m128i pairs = _mm_and_si128(
          _mm_and_si128(
              _mm_shuffle_epi8(first_high_, _mm_and_si128(_mm_srli_epi16(previous_1, 4), nibble)),
              _mm_shuffle_epi8(first_low_, _mm_and_si128(previous_1, nibble))),
          _mm_shuffle_epi8(second_high_, _mm_and_si128(_mm_srli_epi16(input, 4), nibble)));
      const __m128i asked_for = _mm_or_si128(_mm_subs_epu8(previous_2, _mm_set1_epi8(0x60)),
                                             _mm_subs_epu8(previous_3, _mm_set1_epi8(0x70)));
      const __m128i must_continue =
          _mm_and_si128(asked_for, _mm_set1_epi8(static_cast<char>(0x80)));
      errors_ = _mm_or_si128(errors_, _mm_xor_si128(must_continue, pairs));
      unfinished_ = _mm_subs_epu8(input, unfinished_limits_);
    }
    before_ = input;
  }

  __attribute__((target("ssse3"))) bool passed() const {
    const __m128i errors = _mm_or_si128(errors_, unfinished_);
    return _mm_movemask_epi8(_mm_cmpeq_epi8(errors, _mm_setzero_si128())) == 0xFFFF;
  }

 private:
  __attribute__((target("ssse3"))) static __m128i load(const std::uint8_t* table) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(table));
  }

  __m128i first_high_, first_low_, second_high_, unfinished_limits_;
  __m128i errors_ = _mm_setzero_si128();
  __m128i before_ = _mm_setzero_si128();
  __m128i unfinished_ = _mm_setzero_si128();
};

// The same, 32 bytes at a time. The lookups work within each 16-byte half,
// so each table stands in both halves; the bytes before each byte come from
// the two blocks joined.
class Checker32 {
 public:
  __attribute__((target("avx2"))) Checker32()
      : first_high_(load(kFirstHigh)),
        first_low_(load(kFirstLow)),
        second_high_(load(kSecondHigh)),
        unfinished_limits_(_mm256_setr_epi8(
            -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
            -1, -1, -1, -1, -1, -1, -1, static_cast<char>(kUnfinished[0]),
            static_cast<char>(kUnfinished[1]), static_cast<char>(kUnfinished[2]))) {}

  __attribute__((target("avx2"))) void check(__m256i input) {
    if (_mm256_movemask_epi8(input) == 0) {
      errors_ = _mm256_or_si256(errors_, unfinished_);
      unfinished_ = _mm256_setzero_si256();
    } else {
      const __m256i nibble = _mm256_set1_epi8(0x0F);
      // The high half of the block before and the low half of this one.
      const __m256i joined = _mm256_permute2x128_si256(before_, input, 0x21);
      const __m256i previous_1 = _mm256_alignr_epi8(input, joined, 15);
      const __m256i previous_2 = _mm256_alignr_epi8(input, joined, 14);
      const __m256i previous_3 = _mm256_alignr_epi8(input, joined, 13);
      const __m256i pairs = _mm256_and_si256(
          _mm256_and_si256(
              _mm256_shuffle_epi8(first_high_,
                                  _mm256_and_si256(_mm256_srli_epi16(previous_1, 4), nibble)),
              _mm256_shuffle_epi8(first_low_, _mm256_and_si256(previous_1, nibble))),
          _mm256_shuffle_epi8(second_high_, _mm256_and_si256(_mm256_srli_epi16(input, 4), nibble)));
      const __m256i asked_for =
          _mm256_or_si256(_mm256_subs_epu8(previous_2, _mm256_set1_epi8(0x60)),
                          _mm256_subs_epu8(previous_3, _mm256_set1_epi8(0x70)));
      const __m256i must_continue =
          _mm256_and_si256(asked_for, _mm256_set1_epi8(static_cast<char>(0x80)));
      errors_ = _mm256_or_si256(errors_, _mm256_xor_si256(must_continue, pairs));
      unfinished_ = _mm256_subs_epu8(input, unfinished_limits_);
    }
    before_ = input;
  }

  __attribute__((target("avx2"))) bool passed() const {
    const __m256i errors = _mm256_or_si256(errors_, unfinished_);
    return _mm256_testz_si256(errors, errors) != 0;
  }

 private:
  __attribute__((target("avx2"))) static __m256i load(const std::uint8_t* table) {
    return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(table)));
  }

  __m256i first_high_, first_low_, second_high_, unfinished_limits_;
  __m256i errors_ = _mm256_setzero_si256();
  __m256i before_ = _mm256_setzero_si256();
  __m256i unfinished_ = _mm256_setzero_si256();
};

__attribute__((target("ssse3"))) bool is_valid_utf8_by_16(const unsigned char* p,
                                                          const unsigned char* end) {
  Checker16 checker;
  for (; end - p >= 16; p += 16) {
    checker.check(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  }
  if (p != end) {
    unsigned char last[16] = {};  // zeros are ASCII, which ends no sequence
    std::memcpy(last, p, static_cast<std::size_t>(end - p));
    checker.check(_mm_loadu_si128(reinterpret_cast<const __m128i*>(last)));
  }
  return checker.passed();
}

__attribute__((target("avx2"))) bool is_valid_utf8_by_32(const unsigned char* p,
                                                         const unsigned char* end) {
  Checker32 checker;
  for (; end - p >= 32; p += 32) {
    checker.check(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
  }
  if (p != end) {
    unsigned char last[32] = {};
    std::memcpy(last, p, static_cast<std::size_t>(end - p));
    checker.check(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(last)));
  }
  return checker.passed();
}

#endif

}  // namespace

bool can_check_utf8(Utf8Check way) {
#ifdef JSON_UTF8_SIMD
  static const bool has_ssse3 = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3") != 0);
  static const bool has_avx2 = __builtin_cpu_supports("avx2") != 0;
  if (way == Utf8Check::by_32_bytes) return has_avx2;
  if (way == Utf8Check::by_16_bytes) return has_ssse3;
#endif
  return way == Utf8Check::by_character;
}

bool is_valid_utf8(Utf8Check way, const unsigned char* bytes, std::size_t size) {
  switch (way) {
#ifdef JSON_UTF8_SIMD
    case Utf8Check::by_32_bytes:
      return is_valid_utf8_by_32(bytes, bytes + size);
    case Utf8Check::by_16_bytes:
      return is_valid_utf8_by_16(bytes, bytes + size);
#endif
    default:
      return is_valid_utf8_by_character(bytes, bytes + size);
  }
}

bool is_valid_wtf8(const unsigned char* bytes, std::size_t size) {
  return text::for_each_wtf8_code_point(
      std::string_view(reinterpret_cast<const char*>(bytes), size), [](char32_t) { return true; });
}

bool is_valid_utf8(const unsigned char* bytes, std::size_t size) {
  // A few characters are checked sooner one at a time than a block's
  // tables are set up.
  constexpr std::size_t kShort = 32;
  if (size < kShort) return is_valid_utf8_by_character(bytes, bytes + size);
  static const Utf8Check widest = can_check_utf8(Utf8Check::by_32_bytes) ? Utf8Check::by_32_bytes
                                  : can_check_utf8(Utf8Check::by_16_bytes)
                                      ? Utf8Check::by_16_bytes
                                      : Utf8Check::by_character;
  return is_valid_utf8(widest, bytes, size);
}

}  // namespace json::detail
