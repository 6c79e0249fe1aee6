#include "json/string_writer.h"

#include <array>

#include "json/escapes.h"
#include "json/utf8_validation.h"
#include "json/writer.h"

namespace json::detail {

char* put_stop(const unsigned char*& p, char* o) {
  if (*p < 0x80) return put_ascii_escape(*p++, o);
  o = put_pair_escape(decode4(p), o);
  p += 4;
  return o;
}

char* put_string(std::string_view text, char* o) {
  auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = p + text.size();
  // Checked whole first, so that the runs can take the text as it stands.
  if (!is_valid_utf8(p, text.size()) && !is_valid_wtf8(p, text.size())) {
    throw WriteError("string is not well-formed WTF-8");
  }
  *o++ = '"';
  for (;;) {
    expand_plain(p, end, o);
    if (p == end) break;
    o = put_stop(p, o);
  }
  *o++ = '"';
  return o;
}

namespace {

// What each byte adds to a text written: printable ASCII one; the quote, the
// backslash and the five control characters with a short escape two; every
// other control character and DEL a six-byte escape; the first byte of a
// character beyond ASCII six (twelve for a surrogate pair), its other bytes
// nothing.
constexpr std::array<unsigned char, 256> kWrittenBytes = [] {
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

}  // namespace

std::size_t written_string_size(std::string_view text) {
  std::size_t size = 2;
  for (const unsigned char byte : text) size += kWrittenBytes[byte];
  return size;
}

}  // namespace json::detail
