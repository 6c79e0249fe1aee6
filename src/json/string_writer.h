// Strings as the writer lays them out: in quotes, in pure ASCII.
#pragma once

#include <cstddef>
#include <string_view>

#include "json/plain_expansion.h"

namespace json::detail {

// The most a text of `size` bytes takes written, quotes included: each byte
// can become six.
constexpr std::size_t string_bound(std::size_t size) { return 6 * size + 2; }

// What `text` takes written, quotes included, when it is well-formed WTF-8:
// counted a byte at a time, for a writer that must claim no more room than
// it fills (a text that is not well-formed fails before its count is passed).
std::size_t written_string_size(std::string_view text);

// Writes `text` at `o`, quotes included: printable ASCII as it is, except
// the quote and the backslash; everything else as an escape, characters
// beyond U+FFFF as a surrogate pair, lone surrogates as their own escape.
// `o` needs string_bound(text.size()) + kExpansionSlack bytes of room.
// Throws WriteError, having written nothing that counts, when `text` is not
// well-formed WTF-8.
char* put_string(std::string_view text, char* o);

// What a run of plain expansion stopped at, other than a quote or a
// backslash that the caller reads as JSON: an ASCII character written as an
// escape, or a four-byte character as a surrogate pair. `p` moves past it.
char* put_stop(const unsigned char*& p, char* o);

}  // namespace json::detail
