// The writer's inner loop: runs of text written in the reply's form, where
// printable ASCII stays as it is and every two- or three-byte character
// becomes a six-byte \u escape. Text beyond ASCII has one such character
// every few bytes, so this is where writing spends its time. There are
// four ways of doing it; the widest the processor offers is chosen once.
#pragma once

#include <cstddef>

namespace json::detail {

// How far past the end of what it writes a run may store: blocks are
// stored whole and then cut short.
inline constexpr std::size_t kExpansionSlack = 192;

// Writes the well-formed WTF-8 text from `p` up to the first byte that is
// not printable ASCII other than the quote and the backslash, nor part of a
// two- or three-byte character (lone surrogates included), or up to `end`.
// `p` starts on a character's first byte and is left on one: on the byte
// the run stopped at (a quote, a backslash, a control character, DEL or the
// first byte of a four-byte character), or at `end`. `o` needs room for six
// bytes per byte of the run, plus kExpansionSlack.
void expand_plain(const unsigned char*& p, const unsigned char* end, char*& o);

// The same over the raw bytes of a JSON string (its text between the
// quotes, escapes and all), which the writer writes anew: the escapes \"
// \\ \b \f \n \r \t, which it writes as they stand, may pass too. Stops at
// every other backslash, and at any the way cannot tell begins an escape.
void expand_json_string(const unsigned char*& p, const unsigned char* end, char*& o);

// The ways, for tests that hold each to the same results.
enum class Expansion {
  portable,  // a character at a time
  sse2,      // 16 bytes at a time, each character beyond ASCII then on its own
  avx2,      // 32 bytes at a time, escapes laid out by byte shuffles
  avx512,    // 64 bytes at a time, escapes laid out by byte compression
};
bool can_expand(Expansion way);
void expand_plain(Expansion way, const unsigned char*& p, const unsigned char* end, char*& o);
// The way the writer uses: the widest the processor offers, chosen once.
// The checker counts what the writer will write with scans of the same
// width. Only tests force another (expansion_seam.h).
Expansion expansion_in_use();

// The ways themselves. The narrower ones stop at every backslash, so they
// serve JSON strings as they are; the wider ones have a form of their own.
void expand_portable(const unsigned char*& p, const unsigned char* end, char*& o);
void expand_sse2(const unsigned char*& p, const unsigned char* end, char*& o);
void expand_avx2(const unsigned char*& p, const unsigned char* end, char*& o);
void expand_avx2_json(const unsigned char*& p, const unsigned char* end, char*& o);
void expand_avx512(const unsigned char*& p, const unsigned char* end, char*& o);
void expand_avx512_json(const unsigned char*& p, const unsigned char* end, char*& o);

}  // namespace json::detail
