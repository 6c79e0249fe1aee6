/*
 * Decides whether bytes are well-formed text. Those under 32 bytes go straight to the scalar loop;
 * longer ones go to the widest block check the processor supports, chosen on first use and kept
 * from then on. The WTF-8 check is a separate walk over code points, for callers whose strict
 * check has failed.
 */
#include "json/utf8_validation.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "json/cpu_features.h"
#include "text/utf8.h"

namespace json::detail {
namespace {

// Skips ASCII a word at a time, then checks each multibyte sequence.
bool is_valid_utf8_by_character(const unsigned char* p, const unsigned char* end) {
  constexpr std::uint64_t kHighs = 0x8080808080808080;
  while (p != end) {
    while (end - p >= 8) {
      std::uint64_t word;
      // Copied because p may stand at any alignment.
      std::memcpy(&word, p, sizeof word);
      // Leaves p at the word's start; the byte loop below finds the exact byte, and also covers a
      // tail under eight bytes.
      if ((word & kHighs) != 0) break;
      p += 8;
    }
    while (p != end && *p < 0x80) ++p;
    if (p == end) return true;
    const std::size_t length = text::multibyte_length(p, end, false);
    // Going on with a length of 0 would leave p in place and loop forever.
    if (length == 0) return false;
    p += length;
  }
  return true;
}

}  // namespace

bool can_check_utf8(Utf8Check way) {
#ifdef JSON_X86_64
  if (way == Utf8Check::by_64_bytes) return has_avx512_vbmi2();
  if (way == Utf8Check::by_32_bytes) return has_avx2();
  if (way == Utf8Check::by_16_bytes) return has_ssse3();
#endif
  return way == Utf8Check::by_character;
}

// Callers ask can_check_utf8 first, since nothing here tests the processor. Without JSON_X86_64,
// each way falls to the scalar loop.
bool is_valid_utf8(Utf8Check way, const unsigned char* bytes, std::size_t size) {
  switch (way) {
#ifdef JSON_X86_64
    case Utf8Check::by_64_bytes:
      return is_valid_utf8_avx512(bytes, bytes + size);
    case Utf8Check::by_32_bytes:
      return is_valid_utf8_avx2(bytes, bytes + size);
    case Utf8Check::by_16_bytes:
      return is_valid_utf8_ssse3(bytes, bytes + size);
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
  static const Utf8Check widest = [] {
    // Ordered widest first, because the first supported way is taken.
    for (Utf8Check way : {Utf8Check::by_64_bytes, Utf8Check::by_32_bytes, Utf8Check::by_16_bytes}) {
      if (can_check_utf8(way)) return way;
    }
    return Utf8Check::by_character;
  }();
  return is_valid_utf8(widest, bytes, size);
}

}  // namespace json::detail
