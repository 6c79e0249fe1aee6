// Text crosses into COM as UTF-16 and comes back as WTF-8 (see text/utf8.h).
// Both directions are lossless for any sequence of code points: characters
// beyond U+FFFF become surrogate pairs, and a lone surrogate travels as its
// three-byte form, exactly as the JSON reader and writer keep it. Templates
// over the code unit so that the same code serves wchar_t on Windows and
// char16_t in the portable tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "automation/automation.h"
#include "text/utf8.h"

namespace automation::utf16 {

// UTF-16 from WTF-8. Throws Error when `text` is not WTF-8.
template <typename Unit>
std::basic_string<Unit> from_utf8(std::string_view text) {
  static_assert(sizeof(Unit) == 2, "UTF-16 code units");
  std::basic_string<Unit> out;
  out.reserve(text.size());
  const bool well_formed = text::for_each_wtf8_code_point(text, [&out](char32_t code) {
    if (code < 0x10000) {
      out += static_cast<Unit>(code);
    } else {
      out += static_cast<Unit>(0xD800 + ((code - 0x10000) >> 10));
      out += static_cast<Unit>(0xDC00 + ((code - 0x10000) & 0x3FF));
    }
    return true;
  });
  if (!well_formed) throw Error("text is not well-formed UTF-8");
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
    if (text::is_high_surrogate(code) && at + 1 < text.size()) {
      const std::uint32_t next = static_cast<std::uint16_t>(text[at + 1]);
      if (text::is_low_surrogate(next)) {
        code = 0x10000 + ((code - 0xD800) << 10) + (next - 0xDC00);
        ++at;
      }
    }
    text::append_code_point(code, out);
  }
  return out;
}

}  // namespace automation::utf16
