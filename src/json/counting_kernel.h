// The checker's counting scan, written once over the vector operations of
// simd.h; kernels_*.cpp compile it for each instruction set.
#pragma once

#include <bit>
#include <cstddef>

#include "json/byte_scan.h"
#include "json/simd.h"

namespace json::detail {

// What a byte takes written, by its high half: ASCII one byte, a
// continuation nothing, a first byte six (twelve for four-byte characters).
template <int kWidth>
inline constexpr auto kWrittenSizeByHigh = lanes_of<kWidth>({1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 6,
                                                             6, 6, 12});

// What each byte of a string's raw text takes written, counted at a
// character's first byte; DEL, an escape, adds five to its one.
template <typename V>
typename V::Bytes written_sizes(typename V::Bytes bytes) {
  if constexpr (V::kLooksUpBytes) {
    const auto high = V::both(V::template shift_right<4>(bytes), V::splat(0x0F));
    return V::add_where(V::lookup(kWrittenSizeByHigh<V::kWidth>, high),
                        V::equal(bytes, V::splat(0x7F)), 5);
  } else {
    // Without byte shuffles, the sizes come from comparisons.
    auto sizes = V::add_where(V::zero(), V::below(bytes, 0x80), 1);
    sizes = V::add_where(sizes, V::equal(bytes, V::splat(0x7F)), 5);
    sizes = V::add_where(sizes, V::at_least(bytes, 0xC0), 6);
    return V::add_where(sizes, V::at_least(bytes, 0xF0), 6);
  }
}

// kWidth bytes at a time: the run's end as the reader's scan finds it,
// except that escapes written as they stand pass, and what the bytes
// before it take written added to `written`. Sets `escaped` when it passed
// an escape, and `ended` when it found the run's end; otherwise it leaves
// fewer than kWidth bytes.
template <typename V>
const unsigned char* scan_counting_by(const unsigned char* p, const unsigned char* end,
                                      std::size_t& written, bool& escaped, bool& ended) {
  using Bits = typename V::Bits;
  auto sums = V::zero();
  ended = false;
  while (end - p >= V::kWidth) {
    const auto bytes = V::load(p);
    const auto quote = V::equal(bytes, V::splat('"'));
    const auto backslash = V::equal(bytes, V::splat('\\'));
    Bits stops = V::bits(V::mask_or(V::mask_or(quote, backslash), V::below(bytes, 0x20)));
    const Bits backslashes = V::bits(backslash);
    if (backslashes != 0) {
      auto is = [&](char c) { return V::equal(bytes, V::splat(c)); };
      const auto followers =
          V::mask_or(V::mask_or(V::mask_or(quote, backslash), V::mask_or(is('b'), is('f'))),
                     V::mask_or(V::mask_or(is('n'), is('r')), is('t')));
      const Bits escapes = escapes_written_as_they_stand(backslashes, V::bits(followers));
      stops &= ~(escapes | escapes << 1);
      escaped |= (escapes & (stops ^ (stops - 1))) != 0;  // those before the first stop
    }
    const auto sizes = written_sizes<V>(bytes);
    if (stops != 0) {
      const auto kept = static_cast<unsigned>(std::countr_zero(stops));
      sums = V::add_sums(sums, V::keep_first(sizes, kept));
      p += kept;
      ended = true;
      break;
    }
    sums = V::add_sums(sums, sizes);
    p += V::kWidth;
  }
  written += V::total(sums);
  return p;
}

}  // namespace json::detail
