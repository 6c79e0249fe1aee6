// Reading the \u escapes of JSON strings: their four digits, and the
// character one stands for (a surrogate pair's two escapes read as one).
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/utf8.h"

namespace json::detail {

// The value of the four hexadecimal digits at `p`, or -1.
inline std::int32_t hex4(const unsigned char* p) {
  std::int32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    const unsigned char c = p[i];
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

// The code point of the \u escape whose digits stand at `p` (after "\u"), and
// how many bytes from `p` on it takes: a high surrogate directly followed by
// an escaped low one is read as the pair's character (10 bytes), anything
// else on its own (4 bytes). The caller has checked the four digits.
struct EscapedCharacter {
  std::uint32_t code_point;
  std::size_t length;
};
inline EscapedCharacter read_u_escape(const unsigned char* p, const unsigned char* end) {
  const auto unit = static_cast<std::uint32_t>(hex4(p));
  if (text::is_high_surrogate(unit) && end - p >= 10 && p[4] == '\\' && p[5] == 'u') {
    const std::int32_t low = hex4(p + 6);
    if (low >= 0 && text::is_low_surrogate(static_cast<std::uint32_t>(low))) {
      return {0x10000 + ((unit - 0xD800) << 10) + (static_cast<std::uint32_t>(low) - 0xDC00), 10};
    }
  }
  return {unit, 4};
}

}  // namespace json::detail
