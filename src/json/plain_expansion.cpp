#include "json/plain_expansion.h"

#include <bit>

#include "json/byte_scan.h"
#include "json/cpu_features.h"
#include "json/escapes.h"

namespace json::detail {

// Each way works on copies of the cursors: a store through a char pointer
// may change any object, the cursors too, so that the compiler would read
// them again after every store.
void expand_portable(const unsigned char*& cursor, const unsigned char* end, char*& out) {
  const unsigned char* p = cursor;
  char* o = out;
  while (p != end) {
    const unsigned char c = *p;
    if (c < 0x80) {
      if (!is_plain_ascii(c)) break;
      *o++ = static_cast<char>(c);
      ++p;
    } else if (c >= 0xF0) {
      break;
    } else if (c >= 0xE0) {
      o = put_u_escape(decode3(p), o);
      p += 3;
    } else {
      o = put_u_escape(decode2(p), o);
      p += 2;
    }
  }
  cursor = p;
  out = o;
}

#ifdef JSON_BYTE_SCAN_SSE2

namespace {

// The bytes a run stops at: the quote, the backslash, control characters,
// DEL and the first bytes of four-byte characters.
unsigned stops_of(__m128i bytes) {
  const __m128i quote_or_backslash = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')),
                                                  _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\')));
  const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(0x1F)), bytes);
  const __m128i del = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x7F));
  const __m128i four_byte_lead =
      _mm_cmpeq_epi8(_mm_max_epu8(bytes, _mm_set1_epi8(static_cast<char>(0xF0))), bytes);
  return static_cast<unsigned>(_mm_movemask_epi8(
      _mm_or_si128(_mm_or_si128(quote_or_backslash, control), _mm_or_si128(del, four_byte_lead))));
}

unsigned at_least(__m128i bytes, unsigned char floor) {
  return static_cast<unsigned>(_mm_movemask_epi8(
      _mm_cmpeq_epi8(_mm_max_epu8(bytes, _mm_set1_epi8(static_cast<char>(floor))), bytes)));
}

void copy16(const unsigned char* from, char* to) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
}

}  // namespace

// Where each character begins, and how long it is, comes from masks of the
// whole block, so that finding the next escape never waits on the one
// before.
void expand_sse2(const unsigned char*& cursor, const unsigned char* end, char*& out) {
  const unsigned char* p = cursor;
  char* o = out;
  bool stopped = false;
  // A character begun in a block's last byte reaches two bytes on, and the
  // copy of plain bytes after it reads sixteen from there.
  constexpr std::ptrdiff_t kReach = 16 + 2 + 16;
  while (end - p >= kReach) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const unsigned stops = stops_of(block);
    if ((stops | static_cast<unsigned>(_mm_movemask_epi8(block))) == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o), block);
      p += 16;
      o += 16;
      continue;
    }
    const unsigned limit = stops != 0 ? static_cast<unsigned>(std::countr_zero(stops)) : 16;
    unsigned starts = at_least(block, 0xC0) & ((1u << limit) - 1);
    const unsigned long_leads = at_least(block, 0xE0);
    unsigned position = 0;
    while (starts != 0) {
      const auto start = static_cast<unsigned>(std::countr_zero(starts));
      starts &= starts - 1;
      // The plain bytes before the escape, as one 16-byte copy.
      copy16(p + position, o);
      o += start - position;
      // Two- and three-byte characters mix unpredictably, so one decoding
      // serves both, with no branch to mispredict: the bytes of a two-byte
      // character are shifted to where a three-byte one's last two stand,
      // and its lead byte's bits line up with the second byte's.
      const unsigned char* character = p + start;
      const unsigned three_bytes = (long_leads >> start) & 1;
      const std::uint32_t bytes =
          (std::uint32_t{character[0]} << 16 | std::uint32_t{character[1]} << 8 | character[2]) >>
          (8 - 8 * three_bytes);
      o = put_u_escape((bytes >> 4 & 0xF000) | (bytes >> 2 & 0x0FC0) | (bytes & 0x3F), o);
      position = start + 2 + three_bytes;
    }
    // A character that ends before a stop never reaches past it.
    if (position < limit) {
      copy16(p + position, o);
      o += limit - position;
      position = limit;
    }
    p += position;
    if (stops != 0) {
      stopped = true;
      break;
    }
  }
  if (!stopped) expand_portable(p, end, o);
  cursor = p;
  out = o;
}

#else

void expand_sse2(const unsigned char*& p, const unsigned char* end, char*& o) {
  expand_portable(p, end, o);
}

#endif

bool can_expand(Expansion way) {
  switch (way) {
    case Expansion::avx512:
      return has_avx512_vbmi2();
    case Expansion::avx2:
      return has_avx2();
    case Expansion::sse2:
#ifdef JSON_BYTE_SCAN_SSE2
      return true;
#else
      return false;
#endif
    case Expansion::portable:
      return true;
  }
  return false;
}

namespace {

using Way = void (*)(const unsigned char*&, const unsigned char*, char*&);

struct Ways {
  Expansion way;
  Way text;
  Way json_string;
};

Ways ways_of(Expansion way) {
  switch (way) {
    case Expansion::avx512:
      return {way, expand_avx512, expand_avx512_json};
    case Expansion::avx2:
      return {way, expand_avx2, expand_avx2_json};
    case Expansion::sse2:
      return {way, expand_sse2, expand_sse2};
    case Expansion::portable:
      break;
  }
  return {Expansion::portable, expand_portable, expand_portable};
}

Ways& chosen() {
  static Ways ways = ways_of(can_expand(Expansion::avx512) ? Expansion::avx512
                             : can_expand(Expansion::avx2) ? Expansion::avx2
                             : can_expand(Expansion::sse2) ? Expansion::sse2
                                                           : Expansion::portable);
  return ways;
}

}  // namespace

void expand_plain(Expansion way, const unsigned char*& p, const unsigned char* end, char*& o) {
  ways_of(way).text(p, end, o);
}

void use_expansion(Expansion way) { chosen() = ways_of(way); }

Expansion expansion_in_use() { return chosen().way; }

void expand_plain(const unsigned char*& p, const unsigned char* end, char*& o) {
  chosen().text(p, end, o);
}

void expand_json_string(const unsigned char*& p, const unsigned char* end, char*& o) {
  chosen().json_string(p, end, o);
}

}  // namespace json::detail
