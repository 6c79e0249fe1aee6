#include "json/writer.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "json/double_text.h"
#include "json/json_text_writer.h"
#include "json/plain_expansion.h"
#include "json/string_writer.h"

namespace json {
namespace {

using detail::put_string;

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

char* put(std::string_view text, char* o) {
  std::memcpy(o, text.data(), text.size());
  return o + text.size();
}

// Writes a scalar, or opens a container; true when the container has
// elements to write.
bool put_start(const Value& value, char*& o) {
  switch (value.type()) {
    case Type::null:
      o = put("null", o);
      return false;
    case Type::boolean:
      o = put(value.as_bool() ? "true" : "false", o);
      return false;
    case Type::integer: {
      const std::string& digits = value.as_integer().digits;
      if (!is_canonical_integer(digits)) throw WriteError("integer digits are not canonical");
      o = put(digits, o);
      return false;
    }
    case Type::number:
      o = detail::put_number(value.as_number(), o);
      return false;
    case Type::string:
      o = put_string(value.as_string(), o);
      return false;
    case Type::json_text:
      o = detail::put_json_text(value.as_json_text().text(), o);
      return false;
    case Type::array:
      if (value.as_array().empty()) {
        o = put("[]", o);
        return false;
      }
      *o++ = '[';
      return true;
    case Type::object:
      if (value.as_object().empty()) {
        o = put("{}", o);
        return false;
      }
      *o++ = '{';
      return true;
  }
  return false;
}

// Walks the tree with an explicit stack of open containers, so that deep
// nesting cannot overflow the call stack. Each thread keeps its stack from
// one write to the next: a reply then needs no allocation of its own.
char* put_tree(const Value& root, char* o) {
  struct Open {
    const Value* container;
    std::size_t next;
  };
  thread_local std::vector<Open> open;
  open.clear();
  const Value* current = &root;
  for (;;) {
    if (put_start(*current, o)) open.push_back({current, 0});
    current = nullptr;
    while (current == nullptr) {
      if (open.empty()) return o;
      Open& top = open.back();
      if (top.container->is_array()) {
        const Array& elements = top.container->as_array();
        if (top.next == elements.size()) {
          *o++ = ']';
          open.pop_back();
          continue;
        }
        if (top.next != 0) o = put(", ", o);
        current = &elements[top.next++];
      } else {
        const Object& members = top.container->as_object();
        if (top.next == members.size()) {
          *o++ = '}';
          open.pop_back();
          continue;
        }
        if (top.next != 0) o = put(", ", o);
        const Member& member = members[top.next++];
        o = put_string(member.first, o);
        o = put(": ", o);
        current = &member.second;
      }
    }
  }
}

// How a text's room is reckoned: at six bytes per byte, at once; or exactly,
// at the cost of a pass over its bytes.
enum class TextRoom { bound, exact };

// More than the written text can take: a text's every byte can become six
// (or what it takes exactly), a kept text takes what its check counted, and
// nothing else is longer than its digits plus a separator. The writer claims
// this much room once and then writes without further checks.
std::size_t size_bound(const Value& root, TextRoom texts = TextRoom::bound) {
  const auto text_room = [texts](const std::string& text) {
    return texts == TextRoom::exact ? detail::written_string_size(text)
                                    : detail::string_bound(text.size());
  };
  constexpr std::size_t kScalar = detail::kNumberRoom;  // a number, a literal, a separator
  thread_local std::vector<const Value*> pending;
  pending.assign(1, &root);
  std::size_t bound = 0;
  while (!pending.empty()) {
    const Value& value = *pending.back();
    pending.pop_back();
    switch (value.type()) {
      case Type::string:
        bound += text_room(value.as_string()) + kScalar;
        break;
      case Type::integer:
        bound += value.as_integer().digits.size() + kScalar;
        break;
      case Type::json_text:
        bound += value.as_json_text().written_size() + kScalar;
        break;
      case Type::array:
        bound += kScalar;
        for (const Value& element : value.as_array()) pending.push_back(&element);
        break;
      case Type::object:
        bound += kScalar;
        for (const Member& member : value.as_object()) {
          bound += text_room(member.first) + kScalar;
          pending.push_back(&member.second);
        }
        break;
      default:
        bound += kScalar;
    }
  }
  return bound + detail::kExpansionSlack;
}

}  // namespace

void write(const Value& value, TextBuffer& out) {
  char* o = out.room(size_bound(value));
  out.commit(put_tree(value, o));
}

void write(const Value& value, std::string& out) {
  // A string clears all the room it is given, so it is given no more than a
  // few bytes beyond what the text takes; and the text is written straight
  // into it, not into other room first, so that a long one is held once.
  const std::size_t start = out.size();
  out.resize(start + size_bound(value, TextRoom::exact));
  try {
    const char* end = put_tree(value, out.data() + start);
    out.resize(static_cast<std::size_t>(end - out.data()));
  } catch (...) {
    out.resize(start);
    throw;
  }
}

std::string write(const Value& value) {
  std::string out;
  write(value, out);
  return out;
}

}  // namespace json
