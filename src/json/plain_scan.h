// Skips runs of bytes that a JSON string holds as they are, eight bytes at a
// time while whole words qualify; the caller's table finishes the run.
#pragma once

#include <cstdint>
#include <cstring>

namespace json::detail {

// Whether any byte of `word` is below 0x20, at least 0x80, a quote or a
// backslash; with `del_is_special`, DEL (0x7F) counts too.
inline bool word_has_special_byte(std::uint64_t word, bool del_is_special) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighs = 0x8080808080808080;
  auto has_zero_byte = [](std::uint64_t x) { return (x - kOnes) & ~x & kHighs; };
  std::uint64_t found = ((word - kOnes * 0x20) & ~word & kHighs)  // below 0x20
                        | (word & kHighs)                         // 0x80 and above
                        | has_zero_byte(word ^ (kOnes * '"')) |
                        has_zero_byte(word ^ (kOnes * '\\'));
  if (del_is_special) found |= has_zero_byte(word ^ (kOnes * 0x7F));
  return found != 0;
}

// The first byte from `p` on that may not be plain; bytes before it are.
inline const unsigned char* skip_plain_words(const unsigned char* p, const unsigned char* end,
                                             bool del_is_special) {
  while (end - p >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if (word_has_special_byte(word, del_is_special)) break;
    p += 8;
  }
  return p;
}

}  // namespace json::detail
