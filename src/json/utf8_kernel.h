// The UTF-8 check a block at a time, written once over the vector
// operations of simd.h for the sets with byte lookups; kernels_*.cpp
// compile it. After Keiser and Lemire, "Validating UTF-8 in less than one
// instruction per byte" (2021): each byte is classified by three table
// lookups, on the high and low half of the byte before it and the high half
// of its own; each bit below names one way a pair of bytes can be wrong, and
// a pair is wrong when all three lookups agree on a bit. Third and fourth
// bytes of longer sequences show as two continuations in a row, which is an
// error only where no lead byte two or three bytes back asks for them.
#pragma once

#include <cstdint>

#include "json/simd.h"

namespace json::detail::utf8_blocks {

inline constexpr std::uint8_t kTooShort = 1 << 0;  // a lead byte or ASCII after a lead byte
inline constexpr std::uint8_t kTooLong = 1 << 1;   // a continuation byte after ASCII
inline constexpr std::uint8_t kOverlong3 = 1 << 2;
inline constexpr std::uint8_t kTooLarge = 1 << 3;
inline constexpr std::uint8_t kSurrogate = 1 << 4;
inline constexpr std::uint8_t kOverlong2 = 1 << 5;
inline constexpr std::uint8_t kTooLarge1000 = 1 << 6;
inline constexpr std::uint8_t kOverlong4 = 1 << 6;
inline constexpr std::uint8_t kTwoContinuations = 1 << 7;
inline constexpr std::uint8_t kCarry = kTooShort | kTooLong | kTwoContinuations;
inline constexpr std::uint8_t kLarge = kCarry | kTooLarge | kTooLarge1000;
inline constexpr std::uint8_t kContinuation = kTooLong | kOverlong2 | kTwoContinuations;

// Indexed by the high half of the first byte of a pair.
inline constexpr auto kFirstHigh = lanes_of<16>({
    kTooLong,
    kTooLong,
    kTooLong,
    kTooLong,
    kTooLong,
    kTooLong,
    kTooLong,
    kTooLong,
    kTwoContinuations,
    kTwoContinuations,
    kTwoContinuations,
    kTwoContinuations,
    kTooShort | kOverlong2,
    kTooShort,
    kTooShort | kOverlong3 | kSurrogate,
    kTooShort | kTooLarge | kTooLarge1000 | kOverlong4,
});
// Indexed by the low half of the first byte.
inline constexpr auto kFirstLow = lanes_of<16>({
    kCarry | kOverlong3 | kOverlong2 | kOverlong4,
    kCarry | kOverlong2,
    kCarry,
    kCarry,
    kCarry | kTooLarge,
    kLarge,
    kLarge,
    kLarge,
    kLarge,
    kLarge,
    kLarge,
    kLarge,
    kLarge,
    kLarge | kSurrogate,
    kLarge,
    kLarge,
});
// Indexed by the high half of the second byte.
inline constexpr auto kSecondHigh = lanes_of<16>({
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
    kContinuation | kOverlong3 | kTooLarge1000 | kOverlong4,
    kContinuation | kOverlong3 | kTooLarge,
    kContinuation | kSurrogate | kTooLarge,
    kContinuation | kSurrogate | kTooLarge,
    kTooShort,
    kTooShort,
    kTooShort,
    kTooShort,
});
// A sequence begun in the last three bytes of a block, at or above these,
// runs on into the next; no other byte can.
template <int kWidth>
inline constexpr auto kUnfinishedFloors = indices<kWidth>([](int i) {
  constexpr unsigned char kLastThree[3] = {0xF0 - 1, 0xE0 - 1, 0xC0 - 1};
  return i < kWidth - 3 ? 0xFF : kLastThree[i - (kWidth - 3)];
});

// The state of a check. The tables and constants are held as members, so
// that they stay in registers for the whole text (the tables read as
// sixteen bytes repeated: see simd.h).
template <typename V>
class Checker {
 public:
  using Bytes = typename V::Bytes;

  Checker()
      : first_high_(V::repeated(kFirstHigh)),
        first_low_(V::repeated(kFirstLow)),
        second_high_(V::repeated(kSecondHigh)),
        unfinished_floors_(V::load(kUnfinishedFloors<V::kWidth>)),
        low_half_(V::splat(0x0F)),
        asked_two_back_(V::splat(0x60)),
        asked_three_back_(V::splat(0x70)),
        top_bit_(V::splat(0x80)) {}

  void check(Bytes input) {
    if (V::high_bits(input) == 0) {
      errors_ = V::either(errors_, unfinished_);  // ASCII finishes no sequence
      unfinished_ = V::zero();
    } else {
      const Bytes previous_1 = V::template before<1>(input, before_);
      const Bytes previous_2 = V::template before<2>(input, before_);
      const Bytes previous_3 = V::template before<3>(input, before_);
      const Bytes pairs = V::both(
          V::both(
              V::lookup(first_high_, V::both(V::template shift_right<4>(previous_1), low_half_)),
              V::lookup(first_low_, V::both(previous_1, low_half_))),
          V::lookup(second_high_, V::both(V::template shift_right<4>(input), low_half_)));
      const Bytes asked_for = V::either(V::minus_or_zero(previous_2, asked_two_back_),
                                        V::minus_or_zero(previous_3, asked_three_back_));
      const Bytes must_continue = V::both(asked_for, top_bit_);
      errors_ = V::either(errors_, V::differing(must_continue, pairs));
      unfinished_ = V::minus_or_zero(input, unfinished_floors_);
    }
    before_ = input;
  }

  bool passed() const { return V::all_zero(V::either(errors_, unfinished_)); }

 private:
  Bytes first_high_, first_low_, second_high_, unfinished_floors_;
  // Less these, only a byte that asks for continuations two (three) bytes
  // on keeps its top bit: a lead of three or four bytes (of four).
  Bytes low_half_, asked_two_back_, asked_three_back_, top_bit_;
  Bytes errors_ = V::zero();
  Bytes before_ = V::zero();
  Bytes unfinished_ = V::zero();
};

}  // namespace json::detail::utf8_blocks

namespace json::detail {

// Whether the bytes are strict UTF-8, kWidth bytes at a time.
template <typename V>
bool is_valid_utf8_by(const unsigned char* p, const unsigned char* end) {
  utf8_blocks::Checker<V> checker;
  for (; end - p >= V::kWidth; p += V::kWidth) checker.check(V::load(p));
  // Zeros are ASCII, which ends no sequence.
  if (p != end) checker.check(V::load_first(p, static_cast<unsigned>(end - p)));
  return checker.passed();
}

}  // namespace json::detail
