// One request line in, one reply line out: the loop's guarded region.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "json/text_buffer.h"
#include "protocol/protocol.h"

// Appends the reply to `line`, with its CR LF, to `out` and returns true;
// returns false, appending nothing, for a line that holds only white space.
// A line too long to be held (nullopt) gets the reply of a line that is not
// JSON. `line_read`, when given, is called once the line has been read and
// is no longer used: its memory may then go.
bool answer_line(HostAdapter& adapter, std::optional<std::string_view> line, json::TextBuffer& out,
                 const std::function<void()>& line_read = {});
