// The escape writer's wide ways, written once over the vector operations
// of simd.h for the instruction sets with byte shuffles; kernels_avx2.cpp
// and kernels_avx512.cpp compile it. Every byte of a block is given the
// bytes it stands for in the written text at once, and the struct's
// write_shares then closes the gaps. Each byte's share depends only on
// itself and the byte before it:
//
//   printable ASCII      itself                        1 byte
//   lead of 2 bytes      \u0 and the 3rd hex digit     4 bytes
//   lead of 3 bytes      \u and the 1st hex digit      3 bytes
//   middle of 3 bytes    the 2nd hex digit             1 byte
//   last continuation    the 3rd and 4th hex digits    2 bytes
//
// so the block needs no loop over its characters and no branch on them.
#pragma once

#include <bit>
#include <cstring>

#include "json/byte_scan.h"
#include "json/simd.h"

namespace json::detail {

// A byte stops a run when the bits its high and its low half allow meet:
// control characters (high half 0 or 1), the quote (0x22), the backslash
// (0x5C), DEL (0x7F) and the first bytes of four-byte characters (0xF_).
inline constexpr unsigned char kControl = 1, kQuote = 2, kBackslash = 4, kDel = 8, kLead4 = 16;
inline constexpr unsigned char kAnyLow = kControl | kLead4;
template <int kWidth>
inline constexpr auto kStopsByHigh = lanes_of<kWidth>({kControl, kControl, kQuote, 0, 0, kBackslash,
                                                       0, kDel, 0, 0, 0, 0, 0, 0, 0, kLead4});
template <int kWidth>
inline constexpr auto kStopsByLow = lanes_of<kWidth>(
    {kAnyLow, kAnyLow, kAnyLow | kQuote, kAnyLow, kAnyLow, kAnyLow, kAnyLow, kAnyLow, kAnyLow,
     kAnyLow, kAnyLow, kAnyLow, kAnyLow | kBackslash, kAnyLow, kAnyLow, kAnyLow | kDel});
// A byte's kind by its high half: ASCII 0, continuation 1, first of two 2,
// first of three 3 (and of four, which stops the run first).
template <int kWidth>
inline constexpr auto kKindByHigh = lanes_of<kWidth>({0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 3,
                                                      3});
// A byte's share of the written text, less one, by its kind; a
// continuation counts as a last byte here.
template <int kWidth>
inline constexpr auto kExtraByKind = lanes_of<kWidth>({0, 1, 3, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                       0});
template <int kWidth>
inline constexpr auto kHexDigits = lanes_of<kWidth>({'0', '1', '2', '3', '4', '5', '6', '7', '8',
                                                     '9', 'a', 'b', 'c', 'd', 'e', 'f'});
// The characters that follow a backslash in the escapes the writer writes
// as they stand: " \ b f n r t, found as kStopsByHigh finds stops.
template <int kWidth>
inline constexpr auto kEscapedByHigh = lanes_of<kWidth>({0, 0, 1, 0, 0, 2, 4, 8, 0, 0, 0, 0, 0, 0,
                                                         0, 0});
template <int kWidth>
inline constexpr auto kEscapedByLow = lanes_of<kWidth>({0, 0, 1 | 4 | 8, 0, 8, 0, 4, 0, 0, 0, 0, 0,
                                                        2, 0, 4, 0});

// How far a block's reading went, whether it ended at a stop, and where its
// writing ended.
struct ExpansionStep {
  unsigned length;
  bool stopped;
  char* out;
};

// Writes the kWidth bytes at `p` as far as the first stop, or as far as
// the last character that ends in them. In a JSON string's raw bytes, a
// backslash that follows no backslash begins an escape (a block begins
// where no escape is open), and one whose escape the writer writes as it
// stands passes with that character as plain ASCII.
template <typename V, bool kJsonString>
ExpansionStep expand_block(const unsigned char* p, char* o) {
  using Bits = typename V::Bits;
  constexpr int kWidth = V::kWidth;
  const auto b = V::load(p);
  const auto low_half = V::splat(0x0F);
  const auto high = V::both(V::template shift_right<4>(b), low_half);
  const auto low = V::both(b, low_half);
  Bits stops = V::nonzero_bits(
      V::both(V::lookup(kStopsByHigh<kWidth>, high), V::lookup(kStopsByLow<kWidth>, low)));
  if constexpr (kJsonString) {
    const Bits backslashes = V::bits(V::equal(b, V::splat('\\')));
    const Bits escaped = V::nonzero_bits(
        V::both(V::lookup(kEscapedByHigh<kWidth>, high), V::lookup(kEscapedByLow<kWidth>, low)));
    const Bits escapes = escapes_written_as_they_stand(backslashes, escaped);
    stops &= ~(escapes | escapes << 1);
  }
  if ((stops & 1) != 0) return {0, true, o};
  // A character cut by the block's end is left whole for the next block,
  // so that every block begins on a character.
  const Bits cut = p[kWidth - 1] >= 0xC0   ? Bits{1} << (kWidth - 1)
                   : p[kWidth - 2] >= 0xE0 ? Bits{1} << (kWidth - 2)
                                           : 0;
  const Bits ends = stops | cut;
  const unsigned limit = ends != 0 ? static_cast<unsigned>(std::countr_zero(ends)) : kWidth;
  const bool stopped = limit < kWidth && (stops >> limit & 1) != 0;
  // Plain ASCII up to the limit is stored as it stands.
  if ((V::high_bits(b) & first_bits<Bits>(limit)) == 0) {
    V::store(o, b);
    return {limit, stopped, o + limit};
  }

  const auto kind = V::lookup(kKindByHigh<kWidth>, high);
  const auto one = V::splat(1);
  const auto three = V::splat(3);
  const auto lead = V::greater(kind, one);
  const auto lead3 = V::equal(kind, three);
  const auto continuation = V::equal(kind, one);
  // The first byte of a block begins a character, so what stands before
  // it does not matter.
  const auto middle = V::mask_and(continuation, V::equal(V::shifted_up(kind), three));
  const auto last = V::mask_xor(continuation, middle);

  // Of a character's bits, the lead and middle bytes' give one hex digit
  // each, and the last byte's, with two from the byte before, two.
  const auto digit_a =
      V::lookup(kHexDigits<kWidth>, V::both(V::template shift_right<2>(b), low_half));
  const auto digit_b = V::lookup(kHexDigits<kWidth>, low);
  const auto digit_c =
      V::lookup(kHexDigits<kWidth>,
                V::either(V::both(V::template shift_left<2>(V::shifted_up(b)), V::splat(0x0C)),
                          V::both(high, V::splat(0x03))));
  auto byte0 = V::select(lead, V::splat('\\'), b);
  byte0 = V::select(middle, digit_a, byte0);
  byte0 = V::select(last, digit_c, byte0);
  const typename V::Bytes planes[4] = {byte0, V::select(continuation, digit_b, V::splat('u')),
                                       V::select(lead3, digit_b, V::splat('0')), digit_a};
  // Each byte's share less one, 0 to 3; a middle byte's is one less than a
  // last byte's.
  const auto extra = V::add_where(V::lookup(kExtraByKind<kWidth>, kind), middle, 0xFF);
  return {limit, stopped, V::write_shares(planes, extra, limit, o)};
}

// Works on copies of the cursors: a store through a char pointer may change
// any object, the cursors too, so that the compiler would read them again
// after every store.
template <typename V, bool kJsonString>
void expand_blocks(const unsigned char*& cursor, const unsigned char* end, char*& out) {
  const unsigned char* p = cursor;
  char* o = out;
  for (;;) {
    if (end - p >= V::kWidth) {
      const ExpansionStep step = expand_block<V, kJsonString>(p, o);
      p += step.length;
      o = step.out;
      if (step.stopped) break;
      continue;
    }
    if (p == end) break;
    // The last bytes, in a block of their own that a quote closes, so that
    // short texts take one block too.
    unsigned char last[V::kWidth];
    std::memset(last, '"', sizeof last);
    std::memcpy(last, p, static_cast<std::size_t>(end - p));
    const ExpansionStep step = expand_block<V, kJsonString>(last, o);
    p += step.length;
    o = step.out;
    break;
  }
  cursor = p;
  out = o;
}

}  // namespace json::detail
