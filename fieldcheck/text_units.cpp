/*
 * Counts and cuts UTF-8 by looking at lead bytes alone, without checking that the text is well
 * formed.
 */
#include "text_units.h"

namespace fieldcheck {
namespace {

bool starts_code_point(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

}  // namespace

std::size_t utf16_length(std::string_view utf8) {
  std::size_t units = 0;
  for (const char c : utf8) {
    // A lead byte from 0xF0 up begins a four-byte character, which takes a surrogate pair: "a"
    // followed by U+1F600 is 3 units but 2 code points.
    if (starts_code_point(c)) units += static_cast<unsigned char>(c) >= 0xF0 ? 2 : 1;
  }
  return units;
}

std::size_t code_points(std::string_view utf8) {
  std::size_t count = 0;
  for (const char c : utf8) count += starts_code_point(c) ? 1 : 0;
  return count;
}

std::string first_code_points(std::string_view utf8, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t seen = 0; end < utf8.size(); ++end) {
    // Stops at the lead byte after the last wanted character, so that character keeps all its
    // continuation bytes.
    if (starts_code_point(utf8[end]) && seen++ == count) break;
  }
  return std::string(utf8.substr(0, end));
}

std::string normalised(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '\r' || c == '\x03') c = '\n';
  }
  return out;
}

}  // namespace fieldcheck
