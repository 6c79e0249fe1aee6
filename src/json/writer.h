// Writes JSON on one line in pure ASCII: ", " and ": " as separators, every
// character outside printable ASCII as an escape, numbers in their shortest
// exact form.
#pragma once

#include <stdexcept>
#include <string>

#include "json/text_buffer.h"
#include "json/value.h"

namespace json {

class WriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Appends the JSON text of `value` to `out`. Throws WriteError, leaving `out`
// as it was, when a string is not well-formed WTF-8.
void write(const Value& value, TextBuffer& out);
void write(const Value& value, std::string& out);
std::string write(const Value& value);

// Appends the text of one double as written inside JSON (100.0, 1e+16, NaN).
void write_number(double number, std::string& out);

}  // namespace json
