// Reads a request argument as a whole number, the way the positions of
// select_range are read before they are written into a script.
#pragma once

#include <string>
#include <string_view>

#include "json/value.h"

namespace sidecar {

// The whole number that `value` stands for, as canonical decimal digits (an
// optional '-', no leading zeros, never "-0"):
// - an integer as it is, of any size;
// - a finite number without its fraction, rounded toward zero, in full;
// - true and false as 1 and 0;
// - a text holding a decimal whole number: white space around it (not
//   U+001C to U+001F), an optional sign directly before the digits, single
//   underscores between digits, and decimal digits of any script.
// Throws std::invalid_argument, with a message that names the argument
// `name`, for any other value.
std::string to_whole_number(const json::Value& value, std::string_view name);

}  // namespace sidecar
