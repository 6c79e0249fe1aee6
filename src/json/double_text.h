// Conversion of doubles from JSON number text (the writer's direction is
// json::write_number).
#pragma once

#include <string_view>

namespace json::detail {

// The double nearest to `text`, which must be a valid JSON number. Beyond a
// double's range it is infinite; below it, a zero of the same sign.
double decimal_to_double(std::string_view text);

}  // namespace json::detail
