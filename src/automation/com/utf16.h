// Text crosses into COM as UTF-16 and comes back as UTF-8. Both directions are
// lossless for any sequence of code points: characters beyond U+FFFF become
// surrogate pairs, and a lone surrogate travels as its three-byte UTF-8 form
// (WTF-8), exactly as the JSON reader and writer keep it. Templates over the
// code unit so that the same code serves wchar_t on Windows and char16_t in
// the portable tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "automation/automation.h"

namespace automation::utf16 {

namespace detail {

inline bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The code point starting at text[at], advancing `at` past it. Throws Error
// for bytes that are not WTF-8.
inline std::uint32_t decode_one(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  std::size_t length = 0;
  std::uint32_t code = 0;
  unsigned char second_low = 0x80;
  unsigned char second_high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
    if (lead == 0xE0) second_low = 0xA0;  // no overlong forms
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
    if (lead == 0xF0) second_low = 0x90;
    if (lead == 0xF4) second_high = 0x8F;  // nothing beyond U+10FFFF
  } else {
    throw Error("text is not well-formed UTF-8");
  }
  if (text.size() - at < length) throw Error("text is not well-formed UTF-8");
  const auto second = static_cast<unsigned char>(text[at + 1]);
  if (second < second_low || second > second_high) throw Error("text is not well-formed UTF-8");
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[at + i]);
    if (!is_continuation(byte)) throw Error("text is not well-formed UTF-8");
    code = (code << 6) | (byte & 0x3Fu);
  }
  at += length;
  return code;
}

inline void encode_one(std::uint32_t code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace detail

// UTF-16 from WTF-8. Throws Error when `text` is not WTF-8.
template <typename Unit>
std::basic_string<Unit> from_utf8(std::string_view text) {
  static_assert(sizeof(Unit) == 2, "UTF-16 code units");
  std::basic_string<Unit> out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::uint32_t code = detail::decode_one(text, at);
    if (code < 0x10000) {
      out += static_cast<Unit>(code);
    } else {
      out += static_cast<Unit>(0xD800 + ((code - 0x10000) >> 10));
      out += static_cast<Unit>(0xDC00 + ((code - 0x10000) & 0x3FF));
    }
  }
  return out;
}

// WTF-8 from UTF-16: a high surrogate followed by a low one is one character,
// any other surrogate stays a lone one. Never fails.
template <typename Unit>
std::string to_utf8(std::basic_string_view<Unit> text) {
  static_assert(sizeof(Unit) == 2, "UTF-16 code units");
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    std::uint32_t code = static_cast<std::uint16_t>(text[at]);
    if (code >= 0xD800 && code <= 0xDBFF && at + 1 < text.size()) {
      const std::uint32_t next = static_cast<std::uint16_t>(text[at + 1]);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        code = 0x10000 + ((code - 0xD800) << 10) + (next - 0xDC00);
        ++at;
      }
    }
    detail::encode_one(code, out);
  }
  return out;
}

}  // namespace automation::utf16
