// Strings as the writer lays them out: in quotes, in pure ASCII.
#pragma once

#include <string_view>

#include "json/output_buffer.h"

namespace json::detail {

// Writes `text`, quotes included: printable ASCII as it is, except the quote
// and the backslash; everything else as an escape, characters beyond U+FFFF
// as a surrogate pair, lone surrogates as their own escape. Throws
// WriteError when `text` is not well-formed WTF-8.
void write_string(std::string_view text, OutputBuffer& out);

}  // namespace json::detail
