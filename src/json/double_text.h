// Conversion of doubles from JSON number text (the writer's direction is
// json::write_number).
#pragma once

#include <cstddef>
#include <string_view>

namespace json::detail {

// The longest text put_number writes.
inline constexpr std::size_t kNumberRoom = 32;

// Writes `number` as the writer does (100.0, 1e+16, NaN) at `o`, which needs
// kNumberRoom bytes; returns where it ended.
char* put_number(double number, char* o);

// The text that the JSON number `text` (integral where it has no fraction
// or exponent) is written as: an integer's canonical digits, a view of
// `text`; another number the double it reads as, written into `room`.
std::string_view written_number(std::string_view text, bool integral, char (&room)[kNumberRoom]);

// The double nearest to `text`, which must be a valid JSON number. Beyond a
// double's range it is infinite; below it, a zero of the same sign.
double decimal_to_double(std::string_view text);

}  // namespace json::detail
