#include "json/string_writer.h"

#include <algorithm>
#include <cstring>

#include "json/escapes.h"
#include "json/utf8_validation.h"
#include "json/writer.h"

namespace json::detail {

char* put_stop(const unsigned char*& p, char* o) {
  if (*p < 0x80) return put_ascii_escape(*p++, o);
  // The whole text was checked beforehand, so the lead byte has its three continuation bytes after
  // it.
  o = put_pair_escape(decode4(p), o);
  p += 4;
  return o;
}

char* put_string(std::string_view text, char* o) {
  auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = p + text.size();
  // A short text of printable ASCII, such as most member names, is copied as
  // it stands: sooner than the check and a run are set up.
  constexpr std::size_t kShort = 16;
  if (text.size() <= kShort &&
      std::all_of(p, end, [](unsigned char c) { return is_plain_ascii(c); })) {
    *o++ = '"';
    std::memcpy(o, p, text.size());
    o += text.size();
    *o++ = '"';
    return o;
  }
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

std::size_t written_string_size(std::string_view text) {
  std::size_t size = 2;
  // The bytes C3 A9 of one character add 6 and 0, making 8 with the quotes.
  for (const unsigned char byte : text) size += written_size_of_byte(byte);
  return size;
}

}  // namespace json::detail
