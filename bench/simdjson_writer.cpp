/*
 * Parses a host reply with simdjson and writes its value again as ASCII JSON with ", " and ": "
 * between items. The public function claims the worst-case room once, then the helpers pass a raw
 * cursor along: each takes the place to write at and returns the place after its last byte. None
 * of them checks for room, so a change that lengthens the output must also raise the claim made at
 * the end.
 */
#include "simdjson_writer.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace bench {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// Copies without a terminating null; the caller must have the room.
char* put(std::string_view text, char* o) {
  std::memcpy(o, text.data(), text.size());
  return o + text.size();
}

// Writes six bytes for one UTF-16 unit. The top digit is not masked, so a unit above 0xFFFF would
// index past kHex; larger code points must be split into surrogates first.
char* put_unit(std::uint32_t unit, char* o) {
  const char escape[] = {
      '\\', 'u', kHex[unit >> 12], kHex[unit >> 8 & 0xF], kHex[unit >> 4 & 0xF], kHex[unit & 0xF]};
  return put(std::string_view(escape, sizeof escape), o);
}

// Printable ASCII as it is, the quote and the backslash escaped, everything
// else as \u escapes (surrogate pairs beyond U+FFFF).
char* put_string(std::string_view text, char* o) {
  *o++ = '"';
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = p + text.size();
  while (p != end) {
    const unsigned char c = *p;
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      *o++ = static_cast<char>(c);
      ++p;
      continue;
    }
    if (c < 0x80) {
      ++p;
      switch (c) {
        case '"':
          o = put("\\\"", o);
          break;
        case '\\':
          o = put("\\\\", o);
          break;
        case '\n':
          o = put("\\n", o);
          break;
        case '\r':
          o = put("\\r", o);
          break;
        case '\t':
          o = put("\\t", o);
          break;
        case '\b':
          o = put("\\b", o);
          break;
        case '\f':
          o = put("\\f", o);
          break;
        default:
          o = put_unit(c, o);
      }
      continue;
    }
    // The lead byte alone decides how many bytes are read, with no check against `end`. That rests
    // on simdjson refusing input that is not valid UTF-8.
    if (c >= 0xF0) {
      const std::uint32_t code_point =
          (c & 0x07u) << 18 | (p[1] & 0x3Fu) << 12 | (p[2] & 0x3Fu) << 6 | (p[3] & 0x3Fu);
      o = put_unit(0xD800 + ((code_point - 0x10000) >> 10), o);
      o = put_unit(0xDC00 + ((code_point - 0x10000) & 0x3FF), o);
      p += 4;
    } else if (c >= 0xE0) {
      o = put_unit((c & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu), o);
      p += 3;
    } else {
      o = put_unit((c & 0x1Fu) << 6 | (p[1] & 0x3Fu), o);
      p += 2;
    }
  }
  *o++ = '"';
  return o;
}

// Recurses once per nesting level. The value_unsafe calls skip the error check because the case
// has already settled the type.
char* put_element(simdjson::dom::element element, char* o) {
  switch (element.type()) {
    case simdjson::dom::element_type::ARRAY: {
      *o++ = '[';
      bool first = true;
      simdjson::dom::array elements;
      if (element.get_array().get(elements) != simdjson::SUCCESS) return o;
      for (simdjson::dom::element child : elements) {
        if (!first) o = put(", ", o);
        first = false;
        o = put_element(child, o);
      }
      *o++ = ']';
      return o;
    }
    case simdjson::dom::element_type::OBJECT: {
      *o++ = '{';
      bool first = true;
      simdjson::dom::object members;
      if (element.get_object().get(members) != simdjson::SUCCESS) return o;
      for (simdjson::dom::key_value_pair member : members) {
        if (!first) o = put(", ", o);
        first = false;
        o = put_string(member.key, o);
        o = put(": ", o);
        o = put_element(member.value, o);
      }
      *o++ = '}';
      return o;
    }
    case simdjson::dom::element_type::STRING:
      return put_string(element.get_string().value_unsafe(), o);
    case simdjson::dom::element_type::INT64:
      return std::to_chars(o, o + 24, element.get_int64().value_unsafe()).ptr;
    case simdjson::dom::element_type::UINT64:
      return std::to_chars(o, o + 24, element.get_uint64().value_unsafe()).ptr;
    case simdjson::dom::element_type::DOUBLE:
      // Without a precision, to_chars gives the shortest text that reads back as the same double,
      // so 1.0 comes out as 1.
      return std::to_chars(o, o + 32, element.get_double().value_unsafe()).ptr;
    case simdjson::dom::element_type::BOOL:
      return put(element.get_bool().value_unsafe() ? "true" : "false", o);
    case simdjson::dom::element_type::NULL_VALUE:
      return put("null", o);
  }
  return o;
}

}  // namespace

bool simdjson_reencode(simdjson::dom::parser& parser, const simdjson::padded_string& host_reply,
                       json::TextBuffer& out) {
  simdjson::dom::element root;
  if (parser.parse(host_reply).get(root) != simdjson::SUCCESS) return false;
  // Each byte of the host's text becomes at most six, and nothing else grows
  // by more than a separator's blank.
  char* o = out.room(6 * host_reply.size() + 64);
  out.commit(put_element(root, o));
  return true;
}

}  // namespace bench
