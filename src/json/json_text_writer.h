// Writes JSON text that the reader has checked in the writer's form, without
// building its values: structure copied, white space dropped, separators
// laid out, strings re-escaped and numbers re-written, so that the result is
// what writing the values would give.
#pragma once

#include <string_view>

namespace json::detail {

// `text` must be JSON text the reader has checked and found to write as it
// stands (see JsonText); `o` needs room for its written size plus
// kExpansionSlack. Returns where the writing ended.
char* put_json_text(std::string_view text, char* o);

// A string whose text is `prefix` followed by the writing of `text` (as
// above): what it takes written, and the writing, `o` with room for that
// much.
std::size_t quoted_json_text_size(std::string_view prefix, std::string_view text);
char* put_quoted_json_text(std::string_view prefix, std::string_view text, char* o);

}  // namespace json::detail
