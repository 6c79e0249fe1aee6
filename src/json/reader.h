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

// How raw text inside the JSON may be encoded: strict UTF-8, or WTF-8, which
// also holds lone surrogates (the form text from a UTF-16 world arrives in).
enum class Encoding { utf8, wtf8 };

// Throws ParseError when `text` is not exactly one JSON value.
Value parse(std::string_view text, Encoding encoding = Encoding::utf8);

}  // namespace json
