// One request line in, one reply line out: the loop's guarded region.
#pragma once

#include <string_view>

#include "json/text_buffer.h"
#include "protocol.h"

// Appends the reply to `line`, with its CR LF, to `out` and returns true;
// returns false, appending nothing, for a line that holds only white space.
bool answer_line(HostAdapter& adapter, std::string_view line, json::TextBuffer& out);
