// Writes JSON on one line in pure ASCII: ", " and ": " as separators, every
// character outside printable ASCII as an escape, numbers in their shortest
// exact form.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "json/text_buffer.h"
#include "json/value.h"
#include "json/workspace.h"

namespace json {

class WriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Appends the JSON text of `value` to `out`. Throws WriteError, leaving `out`
// as it was, when a string is not well-formed WTF-8.
void write(const Value& value, TextBuffer& out, Workspace& workspace);
void write(const Value& value, TextBuffer& out);
void write(const Value& value, std::string& out);
std::string write(const Value& value);

// An object written in two steps, the same text as writing it whole: first
// `{"<name>": <value>`, its first member, with `room_after` bytes of room
// claimed beyond it at once (so that what follows, if it fits, moves no
// long member); later the members of `object` from the one at `first` on,
// as they follow those: `, "<name>": <value>}`.
void write_first_member(std::string_view name, const Value& value, std::size_t room_after,
                        TextBuffer& out, Workspace& workspace);
void write_members_from(const Value& object, std::size_t first, TextBuffer& out,
                        Workspace& workspace);

// The string `prefix` followed by `text` as the writer writes it, a value
// that holds `text` rather than that string: a message that quotes a long
// value costs no copy of it.
Value quoted(std::string_view prefix, const JsonText& text);

// Appends the text of one double as written inside JSON (100.0, 1e+16, NaN).
void write_number(double number, std::string& out);

}  // namespace json
