// UTF-8 and WTF-8, the one set of rules every reader and writer of text in
// the sidecar follows. Strict UTF-8 has no overlong forms, no surrogates,
// nothing beyond U+10FFFF and no sequence cut short. WTF-8 is strict UTF-8
// in which a lone surrogate may also stand in its three-byte form, the form
// a UTF-16 text holding one has; a pair must be its one four-byte character.
// Inline, because the JSON reader and writer call them for each character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace text {

inline bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }
inline bool is_high_surrogate(std::uint32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool is_low_surrogate(std::uint32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
inline bool is_surrogate(std::uint32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// The length of the strict UTF-8 sequence at `p` (2 to 4), whose lead byte is
// at least 0x80, or 0 when the bytes up to `end` do not form one. With
// `allow_surrogates`, the three-byte forms of U+D800..U+DFFF pass too.
inline std::size_t multibyte_length(const unsigned char* p, const unsigned char* end,
                                    bool allow_surrogates) {
  const auto left = static_cast<std::size_t>(end - p);
  const unsigned char lead = p[0];
  if (lead >= 0xC2 && lead <= 0xDF) return left >= 2 && is_continuation(p[1]) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (left < 3 || !is_continuation(p[1]) || !is_continuation(p[2])) return 0;
    if (lead == 0xE0 && p[1] < 0xA0) return 0;
    if (lead == 0xED && p[1] >= 0xA0 && !allow_surrogates) return 0;
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (left < 4 || !is_continuation(p[1]) || !is_continuation(p[2]) || !is_continuation(p[3]))
      return 0;
    if (lead == 0xF0 && p[1] < 0x90) return 0;
    if (lead == 0xF4 && p[1] >= 0x90) return 0;
    return 4;
  }
  return 0;
}

// One code point and the bytes it took; a length of 0 means malformed bytes.
struct Decoded {
  char32_t code_point;
  std::size_t length;
};

// The WTF-8 code point at `p` (before `end`). `previous` is the code point
// before it, so that a pair split into two three-byte forms is refused.
inline Decoded decode_wtf8(const unsigned char* p, const unsigned char* end, char32_t previous) {
  const unsigned char lead = p[0];
  if (lead < 0x80) return {lead, 1};
  const std::size_t length = multibyte_length(p, end, true);
  if (length == 0) return {0, 0};
  char32_t code_point = lead & (0x7Fu >> length);
  for (std::size_t i = 1; i < length; ++i) code_point = (code_point << 6) | (p[i] & 0x3Fu);
  if (is_low_surrogate(code_point) && is_high_surrogate(previous)) return {0, 0};
  return {code_point, length};
}

// Calls `each` with every code point of `text` in turn; false, having
// stopped, when `text` is not WTF-8 or `each` returned false.
template <typename Each>
bool for_each_wtf8_code_point(std::string_view text, Each&& each) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* const end = p + text.size();
  char32_t previous = 0;
  while (p != end) {
    const Decoded decoded = decode_wtf8(p, end, previous);
    if (decoded.length == 0 || !each(decoded.code_point)) return false;
    previous = decoded.code_point;
    p += decoded.length;
  }
  return true;
}

// The number of code points of WTF-8 `text`: every byte that does not
// continue a sequence begins one.
inline std::size_t count_code_points(std::string_view text) {
  std::size_t count = 0;
  for (const char byte : text) count += !is_continuation(static_cast<unsigned char>(byte));
  return count;
}

// Appends the UTF-8 form of `code_point` (at most U+10FFFF); a surrogate gets
// its three-byte form.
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
// after a high one that ends `text` joins it as the pair's character.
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

}  // namespace text
