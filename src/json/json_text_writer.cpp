/*
 * Drives the grammar's walk with a handler that turns each event into bytes at one moving cursor,
 * so no value is built. The cursor starts at the caller's buffer, the events advance it, and its
 * last position is returned. No step checks for room.
 */
#include "json/json_text_writer.h"

#include <cstring>

#include "json/double_text.h"
#include "json/escapes.h"
#include "json/grammar.h"
#include "json/plain_expansion.h"
#include "json/string_writer.h"
#include "json/value.h"

namespace json::detail {
namespace {

char* put(std::string_view text, char* o) {
  std::memcpy(o, text.data(), text.size());
  return o + text.size();
}

// Writes each piece of the text as writing its value would: white space
// dropped, separators laid out, strings escaped anew, numbers re-written.
class TextWriter {
 public:
  explicit TextWriter(char* o) : o_(o) {}

  char* end() const { return o_; }

  void open(bool is_object, const unsigned char*) { *o_++ = is_object ? '{' : '['; }
  void close(bool is_object, const unsigned char*) { *o_++ = is_object ? '}' : ']'; }
  void comma() { o_ = put(", ", o_); }
  void colon() { o_ = put(": ", o_); }
  void word(Word word, const unsigned char*) { o_ = put(word_text(word), o_); }
  // Integers keep their canonical digits, other numbers become doubles.
  void number(std::string_view text, bool integral) {
    // 1e2 is not integral here, so it goes through a double although its value is whole.
    o_ = integral ? put(integer_digits(text), o_) : put_number(decimal_to_double(text), o_);
  }
  void string_begins(bool, const unsigned char*) { *o_++ = '"'; }
  // Expansion may halt at a byte such as 0x7F that the grammar does not handle; put_stop writes it
  // and the loop goes on, since returning there would make the grammar report a control character.
  const unsigned char* run(const unsigned char* p, const unsigned char* end) {
    for (;;) {
      expand_json_string(p, end, o_);
      if (p == end || *p == '"' || *p == '\\' || *p < 0x20) return p;
      o_ = put_stop(p, o_);
    }
  }
  void escaped(std::uint32_t code_point, const unsigned char*) {
    o_ = put_code_point(code_point, o_);
  }
  void string_ends(bool, const unsigned char*) { *o_++ = '"'; }

 private:
  char* o_;
};

}  // namespace

char* put_json_text(std::string_view text, char* o) {
  const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
  TextWriter writer(o);
  walk_text(begin, begin + text.size(), writer);
  return writer.end();
}

}  // namespace json::detail
