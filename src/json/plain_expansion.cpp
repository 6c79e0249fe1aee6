#include "json/plain_expansion.h"

#include "json/byte_scan.h"
#include "json/cpu_features.h"
#include "json/escapes.h"
#include "json/expansion_seam.h"

namespace json::detail {

// Each way works on copies of the cursors: a store through a char pointer
// may change any object, the cursors too, so that the compiler would read
// them again after every store.
void expand_portable(const unsigned char*& cursor, const unsigned char* end, char*& out) {
  const unsigned char* p = cursor;
  char* o = out;
  // The text must not end inside a character: its bytes are decoded without a look at end, and p
  // would step over it.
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
  // Reached only by a value that is none of the enumerators.
  return false;
}

// One way's functions: for text, and for a JSON string's raw text.
struct ExpansionWays {
  using Way = void (*)(const unsigned char*&, const unsigned char*, char*&);
  Expansion way;
  Way text;
  Way json_string;
};

namespace {

using Ways = ExpansionWays;

// Does not ask can_expand, so whoever names a way must have done so first.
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

Expansion widest_way() {
  for (Expansion way : {Expansion::avx512, Expansion::avx2, Expansion::sse2}) {
    if (can_expand(way)) return way;
  }
  return Expansion::portable;
}

// The ways a test forces, or none.
const Ways* forced = nullptr;

const Ways& in_use() {
  static const Ways widest = ways_of(widest_way());
  return forced != nullptr ? *forced : widest;
}

}  // namespace

void expand_plain(Expansion way, const unsigned char*& p, const unsigned char* end, char*& o) {
  ways_of(way).text(p, end, o);
}

Expansion expansion_in_use() { return in_use().way; }

void expand_plain(const unsigned char*& p, const unsigned char* end, char*& o) {
  in_use().text(p, end, o);
}

void expand_json_string(const unsigned char*& p, const unsigned char* end, char*& o) {
  in_use().json_string(p, end, o);
}

ForcedExpansion::ForcedExpansion(Expansion way) : before_(forced) {
  // In the order of Expansion.
  static const Ways ways[] = {ways_of(Expansion::portable), ways_of(Expansion::sse2),
                              ways_of(Expansion::avx2), ways_of(Expansion::avx512)};
  forced = &ways[static_cast<int>(way)];
}

ForcedExpansion::~ForcedExpansion() { forced = before_; }

}  // namespace json::detail
