// Byte-level helpers shared by the reader and the writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace json::detail {

// The length of the strict UTF-8 sequence at `p` (2 to 4), whose lead byte is
// at least 0x80, or 0 when the bytes up to `end` do not form one: overlong
// forms, surrogates, values beyond U+10FFFF and truncated sequences fail.
// With `allow_surrogates`, the three-byte forms of U+D800..U+DFFF pass too.
inline std::size_t multibyte_length(const unsigned char* p, const unsigned char* end,
                                    bool allow_surrogates) {
  const auto left = static_cast<std::size_t>(end - p);
  const unsigned char lead = p[0];
  auto tail = [](unsigned char c) { return (c & 0xC0) == 0x80; };
  if (lead >= 0xC2 && lead <= 0xDF) return left >= 2 && tail(p[1]) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (left < 3 || !tail(p[1]) || !tail(p[2])) return 0;
    if (lead == 0xE0 && p[1] < 0xA0) return 0;
    if (lead == 0xED && p[1] >= 0xA0 && !allow_surrogates) return 0;
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (left < 4 || !tail(p[1]) || !tail(p[2]) || !tail(p[3])) return 0;
    if (lead == 0xF0 && p[1] < 0x90) return 0;
    if (lead == 0xF4 && p[1] >= 0x90) return 0;
    return 4;
  }
  return 0;
}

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

inline bool is_high_surrogate(std::uint32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool is_low_surrogate(std::uint32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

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
  if (is_high_surrogate(unit) && end - p >= 10 && p[4] == '\\' && p[5] == 'u') {
    const std::int32_t low = hex4(p + 6);
    if (low >= 0 && is_low_surrogate(static_cast<std::uint32_t>(low))) {
      return {0x10000 + ((unit - 0xD800) << 10) + (static_cast<std::uint32_t>(low) - 0xDC00), 10};
    }
  }
  return {unit, 4};
}

// Appends the generalized UTF-8 form of `code_point` (at most U+10FFFF);
// surrogates get their three-byte form.
inline void append_code_point(std::uint32_t code_point, std::string& out) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    const char bytes[] = {static_cast<char>(0xC0 | (code_point >> 6)),
                          static_cast<char>(0x80 | (code_point & 0x3F))};
    out.append(bytes, 2);
  } else if (code_point < 0x10000) {
    const char bytes[] = {static_cast<char>(0xE0 | (code_point >> 12)),
                          static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)),
                          static_cast<char>(0x80 | (code_point & 0x3F))};
    out.append(bytes, 3);
  } else {
    const char bytes[] = {static_cast<char>(0xF0 | (code_point >> 18)),
                          static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)),
                          static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)),
                          static_cast<char>(0x80 | (code_point & 0x3F))};
    out.append(bytes, 4);
  }
}

// Appends `code_point` to WTF-8 `text` as WTF-8 requires: a low surrogate
// after a high one that ends `text` joins it as the pair's character, the
// form a UTF-16 text of the two halves has.
inline void append_wtf8_code_point(std::uint32_t code_point, std::string& text) {
  const std::size_t size = text.size();
  if (is_low_surrogate(code_point) && size >= 3 &&
      static_cast<unsigned char>(text[size - 3]) == 0xED &&
      (static_cast<unsigned char>(text[size - 2]) & 0xF0) == 0xA0) {
    const std::uint32_t high = 0xD000 | ((static_cast<unsigned char>(text[size - 2]) & 0x3F) << 6) |
                               (static_cast<unsigned char>(text[size - 1]) & 0x3F);
    text.resize(size - 3);
    code_point = 0x10000 + ((high - 0xD800) << 10) + (code_point - 0xDC00);
  }
  append_code_point(code_point, text);
}

// Appends WTF-8 `piece` to WTF-8 `text`, joining a high surrogate that ends
// `text` with a low one that begins `piece`.
inline void append_wtf8(std::string_view piece, std::string& text) {
  if (piece.size() >= 3 && static_cast<unsigned char>(piece[0]) == 0xED &&
      static_cast<unsigned char>(piece[1]) >= 0xB0) {
    append_wtf8_code_point(0xD000 | ((static_cast<unsigned char>(piece[1]) & 0x3F) << 6) |
                               (static_cast<unsigned char>(piece[2]) & 0x3F),
                           text);
    piece.remove_prefix(3);
  }
  text.append(piece);
}

}  // namespace json::detail
