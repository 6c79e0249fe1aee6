#include "json/checker.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/byte_scan.h"
#include "json/cpu_features.h"
#include "json/double_text.h"
#include "json/object_assembly.h"
#include "json/plain_expansion.h"
#include "json/reader.h"
#include "json/string_writer.h"
#include "json/utf8.h"

#ifdef JSON_X86_64
#include <immintrin.h>
#endif

namespace json::detail {
namespace {

// What one byte of a plain run of a string's raw text takes written.
std::size_t written_size_of(unsigned char c) { return written_size_of_byte(c); }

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

// The first byte from `p` on that ends a run of a JSON string's raw text
// (the quote, the backslash, a control character), adding to `written`
// what the bytes before it take written, as wide at a time as the writer's
// way. The AVX ways also pass escapes that are written as they stand, and
// set `escaped` when they do.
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

// Walks the value without recursion; `open_` holds whether each open
// container is an object, a bit per level, so that deep nesting costs
// little. With Check::form_and_use, the names of the open objects wait on
// `names_`, each as a hash of its text, until their object closes: eight
// bytes a name, less than most members take in the text. Two names with one
// hash count as repeated: the values are then built, which writes the same.
class Checker {
 public:
  Checker(const unsigned char* begin, const unsigned char* p, const unsigned char* end, Check what)
      : begin_(begin), p_(p), end_(end), use_(what == Check::form_and_use) {}

  CheckedValue run() {
    for (;;) {
      while (begin_value()) {
      }
      if (!after_value()) break;
    }
    return {p_, written_, writes_as_text_};
  }

 private:
  [[noreturn]] void fail(const char* what) const {
    throw ParseError(std::string(what) + " at offset " + std::to_string(p_ - begin_));
  }

  void skip_blanks() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  void expect(char c) {
    if (p_ == end_ || *p_ != static_cast<unsigned char>(c)) fail("unexpected character");
    ++p_;
  }

  void expect_word(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() ||
        std::memcmp(p_, word.data(), word.size()) != 0) {
      fail("unknown word");
    }
    p_ += word.size();
    written_ += word.size();
  }

  // Checks one value, or opens a container; true when an element must follow.
  bool begin_value() {
    if (p_ == end_) fail("expected a value");
    switch (*p_) {
      case '[':
      case '{': {
        const bool is_object = *p_ == '{';
        ++p_;
        skip_blanks();
        written_ += 2;
        if (p_ != end_ && *p_ == (is_object ? '}' : ']')) {
          ++p_;
          return false;
        }
        open_.push_back(is_object);
        if (is_object) {
          if (use_) name_starts_.push_back(names_.size());
          read_name();
        }
        return true;
      }
      case '"':
        ++p_;
        read_string();
        return false;
      case 't':
        expect_word("true");
        return false;
      case 'f':
        expect_word("false");
        return false;
      case 'n':
        expect_word("null");
        return false;
      case 'N':
        expect_word("NaN");
        return false;
      case 'I':
        expect_word("Infinity");
        return false;
      default:
        read_number();
        return false;
    }
  }

  // After a value: closes the containers that end here; false once the
  // outermost value is complete, true when another element must follow.
  bool after_value() {
    while (!open_.empty()) {
      skip_blanks();
      if (p_ == end_) fail("unterminated container");
      const unsigned char c = *p_++;
      const bool is_object = open_.back();
      if (c == ',') {
        written_ += 2;
        skip_blanks();
        if (is_object) read_name();
        return true;
      }
      if (c != (is_object ? '}' : ']')) fail("expected ',' or the container's end");
      open_.pop_back();
      if (is_object && use_) close_names();
    }
    return false;
  }

  // A member's name and the colon after it, with the blanks around them.
  void read_name() {
    expect('"');
    const unsigned char* const start = p_;
    const bool escaped = read_string();
    if (use_ && writes_as_text_) {
      const std::hash<std::string_view> hash;
      names_.push_back(
          escaped ? hash(decoded(start - 1, p_))
                  : hash(std::string_view(chars(start), static_cast<std::size_t>(p_ - 1 - start))));
    }
    written_ += 2;
    skip_blanks();
    expect(':');
    skip_blanks();
  }

  static const char* chars(const unsigned char* p) { return reinterpret_cast<const char*>(p); }

  // The text of a checked string with escapes.
  static std::string decoded(const unsigned char* from, const unsigned char* to) {
    Value name =
        parse(std::string_view(chars(from), static_cast<std::size_t>(to - from)), Encoding::wtf8);
    return std::move(name.as_string());
  }

  // A repeated name in the object that closes makes its text unfit to be
  // written as it stands.
  void close_names() {
    const std::size_t first = name_starts_.back();
    name_starts_.pop_back();
    if (!writes_as_text_) return;
    const auto names = std::span(names_).subspan(first);
    if (names.size() <= kScanLimit) {
      for (std::size_t i = 1; i < names.size() && writes_as_text_; ++i) {
        writes_as_text_ = std::find(names.begin(), names.begin() + i, names[i]) ==
                          names.begin() + static_cast<std::ptrdiff_t>(i);
      }
    } else {
      std::sort(names.begin(), names.end());
      writes_as_text_ = std::adjacent_find(names.begin(), names.end()) == names.end();
    }
    names_.resize(first);
  }

  // The rest of a string after its opening quote; true when it holds an
  // escape.
  bool read_string() {
    written_ += 2;
    bool escaped = false;
    for (;;) {
      p_ = use_ ? scan_counting(p_, end_, written_, escaped) : find_stop<Stop::reader>(p_, end_);
      if (p_ == end_) fail("unterminated string");
      if (*p_ == '"') {
        ++p_;
        return escaped;
      }
      if (*p_ != '\\') fail("control character in string");
      read_escape();
      escaped = true;
    }
  }

  // One escape, from its backslash.
  void read_escape() {
    const unsigned char* const backslash = p_++;
    if (p_ == end_) fail("unterminated escape");
    const unsigned char c = *p_++;
    switch (c) {
      case '/':
        ++written_;
        return;
      case '"':
      case '\\':
      case 'b':
      case 'f':
      case 'n':
      case 'r':
      case 't':
        written_ += 2;
        return;
      case 'u':
        break;
      default:
        fail("unknown escape");
    }
    if (end_ - p_ < 4) fail("truncated \\u escape");
    if (hex4(p_) < 0) fail("invalid \\u escape");
    const EscapedCharacter character = read_u_escape(p_, end_);
    p_ += character.length;
    const std::uint32_t code_point = character.code_point;
    written_ += written_size_of_code_point(code_point);
    // Raw surrogates arrive only in WTF-8: one that meets an escaped one
    // joins it, in the values read, as the pair's character, which its text
    // does not spell: the values are built.
    if (text::is_low_surrogate(code_point) && backslash - begin_ >= 3 && backslash[-3] == 0xED &&
        backslash[-2] >= 0xA0 && backslash[-2] <= 0xAF) {
      writes_as_text_ = false;
    }
    if (text::is_high_surrogate(code_point) && end_ - p_ >= 2 && p_[0] == 0xED && p_[1] >= 0xB0) {
      writes_as_text_ = false;
    }
  }

  void skip_digits() {
    while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
  }

  void expect_digits() {
    if (p_ == end_ || *p_ < '0' || *p_ > '9') fail("invalid number");
    skip_digits();
  }

  void read_number() {
    const unsigned char* start = p_;
    if (*p_ == '-') {
      ++p_;
      if (p_ != end_ && *p_ == 'I') {
        expect_word("Infinity");
        ++written_;
        return;
      }
    }
    if (p_ != end_ && *p_ == '0') {
      ++p_;
    } else {
      expect_digits();
    }
    bool integral = true;
    if (p_ != end_ && *p_ == '.') {
      ++p_;
      expect_digits();
      integral = false;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      expect_digits();
      integral = false;
    }
    if (!use_) return;
    const std::string_view text(chars(start), static_cast<std::size_t>(p_ - start));
    if (integral) {
      written_ += integer_digits(text).size();
    } else {
      char number[kNumberRoom];
      written_ += static_cast<std::size_t>(put_number(decimal_to_double(text), number) - number);
    }
  }

  const unsigned char* const begin_;
  const unsigned char* p_;
  const unsigned char* const end_;
  const bool use_;
  std::size_t written_ = 0;
  bool writes_as_text_ = true;
  std::vector<bool> open_;
  std::vector<std::size_t> name_starts_;
  std::vector<std::size_t> names_;
};

}  // namespace

CheckedValue check_value(const unsigned char* begin, const unsigned char* p,
                         const unsigned char* end, Check what) {
  return Checker(begin, p, end, what).run();
}

}  // namespace json::detail
