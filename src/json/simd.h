// What the vector kernels share whatever their width. Each instruction set
// has a small struct of the operations the kernels use (simd_sse2.h,
// simd_ssse3.h, simd_avx2.h, simd_avx512.h), and each kernel is a template
// over it (counting_kernel.h, expansion_kernel.h, utf8_kernel.h), compiled
// once per set in a file of its own (kernels_*.cpp) and chosen at run time
// by the widest the processor offers. A struct gives, for its width:
//
//   kWidth, Bits (a bit per byte), Bytes (a register), Mask (a byte
//   condition: a register of 0x00 and 0xFF, or a mask register);
//   load, load_first (a text's last bytes, the rest zero, nothing beyond
//   read), store, splat, zero, both (and), either (or), differing (xor),
//   plus, minus_or_zero (unsigned, saturating), shift_right (within 16-bit
//   words);
//   equal, below and at_least (unsigned), greater (small values), mask_and,
//   mask_or, mask_xor, bits, high_bits (each byte's top bit), nonzero_bits,
//   all_zero;
//   select, add_where;
//   keep_first, add_sums and total, to sum bytes;
//   where the set has byte shuffles (SSSE3 on): repeated (sixteen bytes in
//   each 16-byte lane), lookup (a sixteen-entry table by a byte's low half)
//   and before (each byte some places up, from the block before), for the
//   UTF-8 check;
//   where the set also lays out text by them (kLooksUpBytes): shift_left,
//   shifted_up (each byte to the next place), and write_shares, which
//   closes the gaps between the bytes each byte stands for in written text.
//
// A table the kernels keep in a register for a whole text is read as
// sixteen bytes and repeated: read as one register's width, the compiler
// takes it for a constant and may build it anew in each block.
#pragma once

#include <array>
#include <cstdint>

namespace json::detail {

// A constant as wide as a register, read from memory so that it takes no
// register of its own.
template <int kWidth>
struct alignas(kWidth) Lanes {
  unsigned char bytes[kWidth];
};

// Sixteen bytes, the same in each 16-byte lane, for byte shuffles.
template <int kWidth>
constexpr Lanes<kWidth> lanes_of(const std::array<unsigned char, 16>& sixteen) {
  Lanes<kWidth> lanes{};
  for (int i = 0; i < kWidth; ++i) lanes.bytes[i] = sixteen[i % 16];
  return lanes;
}

template <int kWidth, typename Index>
constexpr Lanes<kWidth> indices(Index index) {
  Lanes<kWidth> lanes{};
  for (int i = 0; i < kWidth; ++i) lanes.bytes[i] = static_cast<unsigned char>(index(i));
  return lanes;
}

// The first `count` bits (count at most the width of Bits).
template <typename Bits>
constexpr Bits first_bits(unsigned count) {
  return count >= 8 * sizeof(Bits) ? ~Bits{0} : (Bits{1} << count) - 1;
}

// Thirty-two 0xFF, then zeros: read from 32 - k on, the first k bytes kept.
alignas(32) inline constexpr unsigned char kFirstBytes[64] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

}  // namespace json::detail
