#include "json/writer.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "json/plain_scan.h"
#include "json/utf8.h"

namespace json {
namespace {

// Bytes written as they are: printable ASCII except the quote and the
// backslash.
constexpr auto kVerbatim = [] {
  std::array<bool, 256> table{};
  for (int c = 0x20; c < 0x7F; ++c) table[c] = c != '"' && c != '\\';
  return table;
}();

void append_u_escape(std::uint32_t unit, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  const char escape[] = {'\\',
                         'u',
                         kHex[(unit >> 12) & 0xF],
                         kHex[(unit >> 8) & 0xF],
                         kHex[(unit >> 4) & 0xF],
                         kHex[unit & 0xF]};
  out.append(escape, sizeof escape);
}

void append_ascii_escape(unsigned char c, std::string& out) {
  switch (c) {
    case '"':
      out += "\\\"";
      break;
    case '\\':
      out += "\\\\";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\t':
      out += "\\t";
      break;
    case '\b':
      out += "\\b";
      break;
    case '\f':
      out += "\\f";
      break;
    default:
      append_u_escape(c, out);
  }
}

std::uint32_t decode(const unsigned char* p, std::size_t length) {
  switch (length) {
    case 2:
      return (p[0] & 0x1Fu) << 6 | (p[1] & 0x3Fu);
    case 3:
      return (p[0] & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
    default:
      return (p[0] & 0x07u) << 18 | (p[1] & 0x3Fu) << 12 | (p[2] & 0x3Fu) << 6 | (p[3] & 0x3Fu);
  }
}

bool is_high_surrogate(std::uint32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate(std::uint32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

void write_string(std::string_view text, std::string& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = p + text.size();
  out += '"';
  bool after_high_surrogate = false;
  while (p != end) {
    const unsigned char* run = p;
    p = detail::skip_plain_words(p, end, true);
    while (p != end && kVerbatim[*p]) ++p;
    if (p != run) {
      out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
      after_high_surrogate = false;
      if (p == end) break;
    }
    if (*p < 0x80) {
      append_ascii_escape(*p++, out);
      after_high_surrogate = false;
      continue;
    }
    const std::size_t length = detail::multibyte_length(p, end, true);
    if (length == 0) throw WriteError("string is not well-formed WTF-8");
    const std::uint32_t code_point = decode(p, length);
    p += length;
    // WTF-8 stores a surrogate pair as the one character it stands for.
    if (after_high_surrogate && is_low_surrogate(code_point)) {
      throw WriteError("string holds an encoded surrogate pair");
    }
    after_high_surrogate = is_high_surrogate(code_point);
    if (code_point < 0x10000) {
      append_u_escape(code_point, out);
    } else {
      append_u_escape(0xD800 + ((code_point - 0x10000) >> 10), out);
      append_u_escape(0xDC00 + ((code_point - 0x10000) & 0x3FF), out);
    }
  }
  out += '"';
}

// Canonical digits: an optional '-', no leading zeros, never "-0".
bool is_canonical_integer(std::string_view digits) {
  const bool negative = !digits.empty() && digits.front() == '-';
  if (negative) digits.remove_prefix(1);
  if (digits.empty() || (digits.front() == '0' && (digits.size() > 1 || negative))) return false;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Writes a scalar, or opens a container; true when the container has
// elements to write.
bool write_start(const Value& value, std::string& out) {
  switch (value.type()) {
    case Value::Type::null:
      out += "null";
      return false;
    case Value::Type::boolean:
      out += value.as_bool() ? "true" : "false";
      return false;
    case Value::Type::integer: {
      const std::string& digits = value.as_integer().digits;
      if (!is_canonical_integer(digits)) throw WriteError("integer digits are not canonical");
      out += digits;
      return false;
    }
    case Value::Type::number:
      write_number(value.as_number(), out);
      return false;
    case Value::Type::string:
      write_string(value.as_string(), out);
      return false;
    case Value::Type::array:
      if (value.as_array().empty()) {
        out += "[]";
        return false;
      }
      out += '[';
      return true;
    case Value::Type::object:
      if (value.as_object().empty()) {
        out += "{}";
        return false;
      }
      out += '{';
      return true;
  }
  return false;
}

// Walks the tree with an explicit stack of open containers, so that deep
// nesting cannot overflow the call stack.
void write_tree(const Value& root, std::string& out) {
  struct Open {
    const Value* container;
    std::size_t next;
  };
  std::vector<Open> open;
  const Value* current = &root;
  for (;;) {
    if (write_start(*current, out)) open.push_back({current, 0});
    current = nullptr;
    while (current == nullptr) {
      if (open.empty()) return;
      Open& top = open.back();
      if (top.container->is_array()) {
        const Array& elements = top.container->as_array();
        if (top.next == elements.size()) {
          out += ']';
          open.pop_back();
          continue;
        }
        if (top.next != 0) out += ", ";
        current = &elements[top.next++];
      } else {
        const Object& members = top.container->as_object();
        if (top.next == members.size()) {
          out += '}';
          open.pop_back();
          continue;
        }
        if (top.next != 0) out += ", ";
        const Member& member = members[top.next++];
        write_string(member.first, out);
        out += ": ";
        current = &member.second;
      }
    }
  }
}

}  // namespace

void write(const Value& value, std::string& out) {
  const std::size_t initial_size = out.size();
  try {
    write_tree(value, out);
  } catch (...) {
    out.resize(initial_size);
    throw;
  }
}

std::string write(const Value& value) {
  std::string out;
  write_tree(value, out);
  return out;
}

}  // namespace json
