// Checks JSON text without building its values: that it holds one
// well-formed value, and, when asked, what writing that value would take
// and whether the text can be written as it stands in its place.
#pragma once

#include <cstddef>

namespace json::detail {

enum class Check {
  form,          // only that the value is well formed
  form_and_use,  // also its written size and whether it writes as it stands
};

struct CheckedValue {
  const unsigned char* end;  // just past the value
  // With Check::form_and_use: the bytes the writer writes for the value.
  std::size_t written_size;
  // With Check::form_and_use: false when writing the text would differ from
  // writing the values read from it: an object names a member twice (its
  // values keep only the last), or an escaped surrogate stands beside a raw
  // one (its value joins them into bytes that are no text).
  bool writes_as_text;
};

// Checks the value that begins at `p`, where no white space may stand. The
// bytes up to `end` must have passed the whole-text UTF-8 (or WTF-8) check.
// Throws ParseError, with the offset from `begin`, when the value is not
// well formed.
CheckedValue check_value(const unsigned char* begin, const unsigned char* p,
                         const unsigned char* end, Check what);

}  // namespace json::detail
