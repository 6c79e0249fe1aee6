#include "json/string_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "json/byte_scan.h"
#include "json/utf8.h"
#include "json/utf8_validation.h"
#include "json/writer.h"

namespace json::detail {
namespace {

// "000102...ff": the two hexadecimal digits of every byte.
constexpr auto kHexPairs = [] {
  std::array<char, 512> pairs{};
  constexpr char kDigits[] = "0123456789abcdef";
  for (int i = 0; i < 256; ++i) {
    pairs[2 * i] = kDigits[i >> 4];
    pairs[2 * i + 1] = kDigits[i & 0xF];
  }
  return pairs;
}();

char* put_u_escape(std::uint32_t unit, char* o) {
  o[0] = '\\';
  o[1] = 'u';
  std::memcpy(o + 2, &kHexPairs[2 * (unit >> 8)], 2);
  std::memcpy(o + 4, &kHexPairs[2 * (unit & 0xFF)], 2);
  return o + 6;
}

// A character beyond U+FFFF as its surrogate pair.
char* put_pair_escape(std::uint32_t code_point, char* o) {
  o = put_u_escape(0xD800 + ((code_point - 0x10000) >> 10), o);
  return put_u_escape(0xDC00 + ((code_point - 0x10000) & 0x3FF), o);
}

// The escape of each ASCII character that needs one, padded to eight bytes
// so that it is stored at once, with its length: no branch per character.
struct AsciiEscape {
  char text[8];
  unsigned char length;
};

constexpr auto kAsciiEscapes = [] {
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
char* put_ascii_escape(unsigned char c, char* o) {
  const AsciiEscape& escape = kAsciiEscapes[c];
  std::memcpy(o, escape.text, sizeof escape.text);
  return o + escape.length;
}

std::uint32_t decode2(const unsigned char* p) { return (p[0] & 0x1Fu) << 6 | (p[1] & 0x3Fu); }
std::uint32_t decode3(const unsigned char* p) {
  return (p[0] & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
}
std::uint32_t decode4(const unsigned char* p) {
  return (p[0] & 0x07u) << 18 | (p[1] & 0x3Fu) << 12 | (p[2] & 0x3Fu) << 6 | (p[3] & 0x3Fu);
}

// The character of UTF-8 text at `p` as its escape; `p` moves past it.
char* put_character_escape(const unsigned char*& p, char* o) {
  switch (*p >> 4) {
    case 0xF:
      o = put_pair_escape(decode4(p), o);
      p += 4;
      return o;
    case 0xE:
      o = put_u_escape(decode3(p), o);
      p += 3;
      return o;
    default:
      o = put_u_escape(decode2(p), o);
      p += 2;
      return o;
  }
}

bool is_high_surrogate(std::uint32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate(std::uint32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The rest of a text that is not plain UTF-8, character by character: lone
// surrogates are written as their escapes, anything ill-formed throws.
void write_wtf8_rest(const unsigned char* p, const unsigned char* end, OutputBuffer& out) {
  bool after_high_surrogate = false;
  while (p != end) {
    char* o = out.room(12);
    if (*p < 0x80) {
      if (is_stop<Stop::writer>(*p)) {
        o = put_ascii_escape(*p, o);
      } else {
        *o++ = static_cast<char>(*p);
      }
      out.commit(o);
      ++p;
      after_high_surrogate = false;
      continue;
    }
    const std::size_t length = multibyte_length(p, end, true);
    if (length == 0) throw WriteError("string is not well-formed WTF-8");
    const std::uint32_t code_point = length == 2   ? decode2(p)
                                     : length == 3 ? decode3(p)
                                                   : decode4(p);
    p += length;
    // WTF-8 stores a surrogate pair as the one character it stands for.
    if (after_high_surrogate && is_low_surrogate(code_point)) {
      throw WriteError("string holds an encoded surrogate pair");
    }
    after_high_surrogate = is_high_surrogate(code_point);
    out.commit(code_point < 0x10000 ? put_u_escape(code_point, o) : put_pair_escape(code_point, o));
  }
}

#ifdef JSON_BYTE_SCAN_SSE2

// How far past a block's start `escape_block` may read: a character begun
// in the block's last byte reaches three bytes on, and the copy of plain
// bytes after it reads sixteen from there.
constexpr std::ptrdiff_t kBlockReach = 16 + 3 + 16;

// Escapes the sixteen bytes of UTF-8 text at `p` (and the rest of a
// character that begins among them). Where each character begins, and how
// long it is, comes from masks of the whole block, so that finding the next
// escape never waits on the one before: text beyond ASCII has one every few
// bytes.
void escape_block(const unsigned char*& p, char*& o) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const unsigned stops = stops_in_block<Stop::writer>(block);
  if (stops == 0) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), block);
    p += 16;
    o += 16;
    return;
  }
  // As signed bytes, the continuation bytes 0x80..0xBF are those below -64.
  const auto continuations = static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmplt_epi8(block, _mm_set1_epi8(static_cast<char>(0xC0)))));
  const auto long_leads = static_cast<unsigned>(_mm_movemask_epi8(
      _mm_cmpeq_epi8(_mm_max_epu8(block, _mm_set1_epi8(static_cast<char>(0xE0))), block)));
  unsigned starts = stops & ~continuations;
  unsigned position = 0;
  while (starts != 0) {
    const auto start = static_cast<unsigned>(std::countr_zero(starts));
    starts &= starts - 1;
    // The plain bytes before the escape, as one 16-byte copy.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + position)));
    o += start - position;
    const unsigned char* character = p + start;
    if (*character < 0x80) {
      o = put_ascii_escape(*character, o);
      position = start + 1;
    } else if (*character >= 0xF0) {
      o = put_pair_escape(decode4(character), o);
      position = start + 4;
    } else {
      // Two- and three-byte characters mix unpredictably, so one decoding
      // serves both, with no branch to mispredict: the bytes of a two-byte
      // character are shifted to where a three-byte one's last two stand,
      // and its lead byte's bits line up with the second byte's.
      const unsigned three_bytes = (long_leads >> start) & 1;
      const std::uint32_t bytes =
          (std::uint32_t{character[0]} << 16 | std::uint32_t{character[1]} << 8 | character[2]) >>
          (8 - 8 * three_bytes);
      o = put_u_escape((bytes >> 4 & 0xF000) | (bytes >> 2 & 0x0FC0) | (bytes & 0x3F), o);
      position = start + 2 + three_bytes;
    }
  }
  if (position < 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + position)));
    o += 16 - position;
    position = 16;
  }
  p += position;
}

#endif

// Copies plain bytes from `p` until the first that is not, or `limit`.
// Whole blocks are copied and then cut short, so `o` needs 16 bytes of room
// beyond what is copied.
void copy_plain(const unsigned char*& p, const unsigned char* limit, char*& o) {
#ifdef JSON_BYTE_SCAN_SSE2
  while (limit - p >= 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), block);
    const unsigned stops = stops_in_block<Stop::writer>(block);
    if (stops != 0) {
      const int plain = std::countr_zero(stops);
      p += plain;
      o += plain;
      return;
    }
    p += 16;
    o += 16;
  }
  while (limit - p >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    std::memcpy(o, &word, sizeof word);
    if (word_has_stop<Stop::writer>(word)) break;
    p += 8;
    o += 8;
  }
  while (p != limit && !is_stop<Stop::writer>(*p)) *o++ = static_cast<char>(*p++);
#else
  const unsigned char* stop = find_stop<Stop::writer>(p, limit);
  std::memcpy(o, p, static_cast<std::size_t>(stop - p));
  o += stop - p;
  p = stop;
#endif
}

}  // namespace

// Plain bytes are copied a run at a time; each other character becomes its
// escape. The first byte beyond ASCII has the rest of the text checked at
// once; when that is UTF-8, as text almost always is, it is escaped a block
// at a time without further checks.
void write_string(std::string_view text, OutputBuffer& out) {
  // Each byte makes at most six: room is made a slice at a time, plus the
  // quotes, a character crossing the slice's end and whole-block copies.
  constexpr std::size_t kSlice = 4096;
  constexpr std::size_t kSpare = 64;
  auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = p + text.size();
  auto room_for_slice = [&] {
    return out.room(6 * std::min<std::size_t>(kSlice, static_cast<std::size_t>(end - p)) + kSpare);
  };
  bool is_utf8 = false;
  char* o = room_for_slice();
  *o++ = '"';
  for (;;) {
    const auto* const slice_end = p + std::min<std::size_t>(kSlice, end - p);
    while (p < slice_end) {
#ifdef JSON_BYTE_SCAN_SSE2
      if (is_utf8 && slice_end - p >= 16 && end - p >= kBlockReach) {
        escape_block(p, o);
        continue;
      }
#endif
      copy_plain(p, slice_end, o);
      if (p == slice_end) break;
      if (*p < 0x80) {
        o = put_ascii_escape(*p++, o);
        continue;
      }
      if (!is_utf8) {
        if (!is_valid_utf8(p, static_cast<std::size_t>(end - p))) {
          out.commit(o);
          write_wtf8_rest(p, end, out);
          out.append('"');
          return;
        }
        is_utf8 = true;
      }
      o = put_character_escape(p, o);
    }
    if (p >= end) break;
    out.commit(o);
    o = room_for_slice();
  }
  *o++ = '"';
  out.commit(o);
}

}  // namespace json::detail
