// Reads one JSON text: standard JSON plus the words NaN, Infinity and
// -Infinity. Only blank, TAB, LF and CR may stand around the value.
#pragma once

#include <stdexcept>
#include <string_view>

#include "json/value.h"

namespace json {

class ParseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws ParseError when `text` is not exactly one JSON value.
Value parse(std::string_view text);

}  // namespace json
