// The pieces of the writer's escapes: \u escapes in lowercase hexadecimal,
// surrogate pairs beyond U+FFFF, and the escape of each ASCII character that
// needs one. Each writes through a raw cursor and returns where it ended.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace json::detail {

// "000102...ff": the two hexadecimal digits of every byte.
inline constexpr auto kHexPairs = [] {
  std::array<char, 512> pairs{};
  constexpr char kDigits[] = "0123456789abcdef";
  for (int i = 0; i < 256; ++i) {
    pairs[2 * i] = kDigits[i >> 4];
    pairs[2 * i + 1] = kDigits[i & 0xF];
  }
  return pairs;
}();

inline char* put_u_escape(std::uint32_t unit, char* o) {
  o[0] = '\\';
  o[1] = 'u';
  std::memcpy(o + 2, &kHexPairs[2 * (unit >> 8)], 2);
  std::memcpy(o + 4, &kHexPairs[2 * (unit & 0xFF)], 2);
  return o + 6;
}

// A character beyond U+FFFF as its surrogate pair.
inline char* put_pair_escape(std::uint32_t code_point, char* o) {
  o = put_u_escape(0xD800 + ((code_point - 0x10000) >> 10), o);
  return put_u_escape(0xDC00 + ((code_point - 0x10000) & 0x3FF), o);
}

// The escape of each ASCII character that needs one, padded to eight bytes
// so that it is stored at once, with its length: no branch per character.
struct AsciiEscape {
  char text[8];
  unsigned char length;
};

inline constexpr auto kAsciiEscapes = [] {
  std::array<AsciiEscape, 128> escapes{};
  constexpr char kDigits[] = "0123456789abcdef";
  for (int c = 0; c < 128; ++c) {
    AsciiEscape& escape = escapes[c];
    char short_form = 0;
    switch (c) {
      case '"':
      case '\\':
        short_form = static_cast<char>(c);
        break;
      case '\n':
        short_form = 'n';
        break;
      case '\r':
        short_form = 'r';
        break;
      case '\t':
        short_form = 't';
        break;
      case '\b':
        short_form = 'b';
        break;
      case '\f':
        short_form = 'f';
        break;
    }
    escape.text[0] = '\\';
    if (short_form != 0) {
      escape.text[1] = short_form;
      escape.length = 2;
    } else {
      const char u[] = {'u', '0', '0', kDigits[c >> 4], kDigits[c & 0xF]};
      for (int i = 0; i < 5; ++i) escape.text[1 + i] = u[i];
      escape.length = 6;
    }
  }
  return escapes;
}();

// An ASCII character that needs an escape, as its escape; `o` needs eight
// bytes of room.
inline char* put_ascii_escape(unsigned char c, char* o) {
  const AsciiEscape& escape = kAsciiEscapes[c];
  std::memcpy(o, escape.text, sizeof escape.text);
  return o + escape.length;
}

// Whether the writer passes an ASCII character on as it is.
inline bool is_plain_ascii(std::uint32_t c) {
  return c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
}

// A code point (at most U+10FFFF) as the writer writes it.
inline char* put_code_point(std::uint32_t code_point, char* o) {
  if (code_point < 0x80) {
    if (is_plain_ascii(code_point)) {
      *o = static_cast<char>(code_point);
      return o + 1;
    }
    return put_ascii_escape(static_cast<unsigned char>(code_point), o);
  }
  return code_point < 0x10000 ? put_u_escape(code_point, o) : put_pair_escape(code_point, o);
}

inline std::uint32_t decode2(const unsigned char* p) {
  return (p[0] & 0x1Fu) << 6 | (p[1] & 0x3Fu);
}
inline std::uint32_t decode3(const unsigned char* p) {
  return (p[0] & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
}
inline std::uint32_t decode4(const unsigned char* p) {
  return (p[0] & 0x07u) << 18 | (p[1] & 0x3Fu) << 12 | (p[2] & 0x3Fu) << 6 | (p[3] & 0x3Fu);
}

}  // namespace json::detail
