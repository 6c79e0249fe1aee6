#include "json/json_text_writer.h"

#include <cstring>

#include "json/double_text.h"
#include "json/escapes.h"
#include "json/plain_expansion.h"
#include "json/string_writer.h"
#include "json/utf8.h"
#include "json/value.h"

namespace json::detail {
namespace {

char* put(std::string_view text, char* o) {
  std::memcpy(o, text.data(), text.size());
  return o + text.size();
}

// One escape of the text after its backslash, written anew.
char* put_escape(const unsigned char*& p, const unsigned char* end, char* o) {
  const unsigned char c = *p++;
  switch (c) {
    case 'u': {
      const EscapedCharacter character = read_u_escape(p, end);
      p += character.length;
      return put_code_point(character.code_point, o);
    }
    case '/':
      *o++ = '/';
      return o;
    default:  // \" \\ \b \f \n \r \t are written as they came
      *o++ = '\\';
      *o++ = static_cast<char>(c);
      return o;
  }
}

// A string from its opening quote on; `p` moves past its closing quote.
char* put_text_string(const unsigned char*& p, const unsigned char* end, char* o) {
  *o++ = '"';
  ++p;
  for (;;) {
    expand_json_string(p, end, o);
    if (*p == '"') break;
    if (*p == '\\') {
      o = put_escape(++p, end, o);
    } else {
      o = put_stop(p, o);
    }
  }
  ++p;
  *o++ = '"';
  return o;
}

bool is_number_byte(unsigned char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// A number, or -Infinity; `p` moves past it. Integers keep their canonical
// digits, other numbers become doubles.
char* put_text_number(const unsigned char*& p, const unsigned char* end, char* o) {
  const unsigned char* start = p;
  if (end - p >= 2 && p[0] == '-' && p[1] == 'I') {
    p += 9;
    return put("-Infinity", o);
  }
  bool integral = true;
  while (p != end && is_number_byte(*p)) {
    integral = integral && (*p == '-' || (*p >= '0' && *p <= '9'));
    ++p;
  }
  const std::string_view number(reinterpret_cast<const char*>(start),
                                static_cast<std::size_t>(p - start));
  if (!integral) return put_number(decimal_to_double(number), o);
  return put(integer_digits(number), o);
}

}  // namespace

char* put_json_text(std::string_view text, char* o) {
  auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = p + text.size();
  while (p != end) {
    switch (*p) {
      case ' ':
      case '\t':
      case '\n':
      case '\r':
        ++p;
        break;
      case ',':
        o = put(", ", o);
        ++p;
        break;
      case ':':
        o = put(": ", o);
        ++p;
        break;
      case '[':
      case ']':
      case '{':
      case '}':
        *o++ = static_cast<char>(*p++);
        break;
      case '"':
        o = put_text_string(p, end, o);
        break;
      case 't':
        o = put("true", o);
        p += 4;
        break;
      case 'f':
        o = put("false", o);
        p += 5;
        break;
      case 'n':
        o = put("null", o);
        p += 4;
        break;
      case 'N':
        o = put("NaN", o);
        p += 3;
        break;
      case 'I':
        o = put("Infinity", o);
        p += 8;
        break;
      default:
        o = put_text_number(p, end, o);
    }
  }
  return o;
}

}  // namespace json::detail
