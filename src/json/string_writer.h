// Strings as the writer lays them out: in quotes, in pure ASCII.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "json/plain_expansion.h"

namespace json::detail {

// The most a text of `size` bytes takes written, quotes included: each byte
// can become six.
constexpr std::size_t string_bound(std::size_t size) { return 6 * size + 2; }

// What each byte adds to a text written: printable ASCII one; the quote, the
// backslash and the five control characters with a short escape two; every
// other control character and DEL a six-byte escape; the first byte of a
// character beyond ASCII six (twelve for a surrogate pair), its other bytes
// nothing.
inline constexpr std::array<unsigned char, 256> kWrittenBytes = [] {
  std::array<unsigned char, 256> weights{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    if (byte < 0x20 || byte == 0x7F) {
      weights[byte] = 6;
    } else if (byte < 0x80) {
      weights[byte] = 1;
    } else if (byte < 0xC0) {
      weights[byte] = 0;
    } else {
      weights[byte] = byte < 0xF0 ? 6 : 12;
    }
  }
  for (const unsigned char shorter : {'"', '\\', '\n', '\r', '\t', '\b', '\f'})
    weights[shorter] = 2;
  return weights;
}();

inline std::size_t written_size_of_byte(unsigned char byte) { return kWrittenBytes[byte]; }

// What the character `code_point` takes written, by the same rule.
inline std::size_t written_size_of_code_point(std::uint32_t code_point) {
  return code_point >= 0x10000 ? 12 : code_point >= 0x80 ? 6 : kWrittenBytes[code_point];
}

// What `text` takes written, quotes included, when it is well-formed WTF-8:
// counted a byte at a time, for a writer that must claim no more room than
// it fills (a text that is not well-formed fails before its count is passed).
std::size_t written_string_size(std::string_view text);

// Writes `text` at `o`, quotes included: printable ASCII as it is, except
// the quote and the backslash; everything else as an escape, characters
// beyond U+FFFF as a surrogate pair, lone surrogates as their own escape.
// `o` needs string_bound(text.size()) + kExpansionSlack bytes of room.
// Throws WriteError, having written nothing that counts, when `text` is not
// well-formed WTF-8.
char* put_string(std::string_view text, char* o);

// What a run of plain expansion stopped at, other than a quote or a
// backslash that the caller reads as JSON: an ASCII character written as an
// escape, or a four-byte character as a surrogate pair. `p` moves past it.
char* put_stop(const unsigned char*& p, char* o);

}  // namespace json::detail
