// The escape writer's way for SSE2, which every x86-64 processor has:
// without byte shuffles, each character beyond ASCII is written on its own.
// (The checker's SSE2 scan is compiled where it is called, in
// counting_scan.cpp: SSE2 is the build's baseline.)
#include <bit>
#include <cstddef>
#include <cstdint>

#include "json/byte_scan.h"
#include "json/escapes.h"
#include "json/plain_expansion.h"

#ifdef JSON_BYTE_SCAN_SSE2
#include "json/simd_sse2.h"
#endif

namespace json::detail {

#ifdef JSON_BYTE_SCAN_SSE2

namespace {

using V = Sse2;

// The bytes a run stops at: the quote, the backslash, control characters,
// DEL and the first bytes of four-byte characters.
unsigned stops_of(V::Bytes bytes) {
  return V::bits(
      V::mask_or(V::mask_or(V::equal(bytes, V::splat('"')), V::equal(bytes, V::splat('\\'))),
                 V::mask_or(V::mask_or(V::below(bytes, 0x20), V::equal(bytes, V::splat(0x7F))),
                            V::at_least(bytes, 0xF0))));
}

unsigned at_least(V::Bytes bytes, unsigned char floor) {
  return V::bits(V::at_least(bytes, floor));
}

void copy16(const unsigned char* from, char* to) { V::store(to, V::load(from)); }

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
    const V::Bytes block = V::load(p);
    const unsigned stops = stops_of(block);
    if ((stops | V::high_bits(block)) == 0) {
      V::store(o, block);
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

}  // namespace json::detail
