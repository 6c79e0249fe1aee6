// Where a captured selection ends: its start, as Illustrator reported it,
// plus the number of characters (code points) of its text.
#pragma once

#include <string_view>

#include "json/value.h"

namespace sidecar {

// `start` plus the code points of `text` (WTF-8), as a value of the kind
// `start` has. Throws std::runtime_error, saying which number, when `start`
// is not a number or the sum cannot be represented exactly: a position is
// never reported rounded or wrapped around. A start that is not finite
// (Infinity, NaN) is no position to count from: it comes back as it is.
json::Value selection_end(const json::Value& start, std::string_view text);

}  // namespace sidecar
