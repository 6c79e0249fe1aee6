// Decimal digits of every script (general category Nd), such as the
// fullwidth or Arabic-Indic digits, with their values.
#pragma once

#include <optional>

namespace text {

// The value 0 to 9 of the decimal digit `c`, or nothing when `c` is not one.
std::optional<int> decimal_digit_value(char32_t c);

}  // namespace text
