#include "json/writer.h"

#include <string_view>
#include <vector>

#include "json/output_buffer.h"
#include "json/string_writer.h"

namespace json {
namespace {

using detail::OutputBuffer;
using detail::write_string;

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
bool write_start(const Value& value, OutputBuffer& out) {
  switch (value.type()) {
    case Value::Type::null:
      out.append("null");
      return false;
    case Value::Type::boolean:
      out.append(value.as_bool() ? "true" : "false");
      return false;
    case Value::Type::integer: {
      const std::string& digits = value.as_integer().digits;
      if (!is_canonical_integer(digits)) throw WriteError("integer digits are not canonical");
      out.append(digits);
      return false;
    }
    case Value::Type::number: {
      std::string number;
      write_number(value.as_number(), number);
      out.append(number);
      return false;
    }
    case Value::Type::string:
      write_string(value.as_string(), out);
      return false;
    case Value::Type::array:
      if (value.as_array().empty()) {
        out.append("[]");
        return false;
      }
      out.append('[');
      return true;
    case Value::Type::object:
      if (value.as_object().empty()) {
        out.append("{}");
        return false;
      }
      out.append('{');
      return true;
  }
  return false;
}

// Walks the tree with an explicit stack of open containers, so that deep
// nesting cannot overflow the call stack. Each thread keeps its stack from
// one write to the next: a reply then needs no allocation of its own.
void write_tree(const Value& root, OutputBuffer& out) {
  struct Open {
    const Value* container;
    std::size_t next;
  };
  thread_local std::vector<Open> open;
  open.clear();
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
          out.append(']');
          open.pop_back();
          continue;
        }
        if (top.next != 0) out.append(", ");
        current = &elements[top.next++];
      } else {
        const Object& members = top.container->as_object();
        if (top.next == members.size()) {
          out.append('}');
          open.pop_back();
          continue;
        }
        if (top.next != 0) out.append(", ");
        const Member& member = members[top.next++];
        write_string(member.first, out);
        out.append(": ");
        current = &member.second;
      }
    }
  }
}

// More than the written text can take: a text's every byte can become six,
// and nothing else is longer than its digits plus a separator. Reserved up
// front, it spares a large reply the reallocations on the way, each of which
// holds the old buffer and the new one at once; pages reserved and never
// written take no memory.
std::size_t size_bound(const Value& root) {
  constexpr std::size_t kScalar = 32;  // a double's text, a literal, a separator
  thread_local std::vector<const Value*> pending;
  pending.assign(1, &root);
  std::size_t bound = 0;
  while (!pending.empty()) {
    const Value& value = *pending.back();
    pending.pop_back();
    switch (value.type()) {
      case Value::Type::string:
        bound += 6 * value.as_string().size() + kScalar;
        break;
      case Value::Type::integer:
        bound += value.as_integer().digits.size() + kScalar;
        break;
      case Value::Type::array:
        bound += kScalar;
        for (const Value& element : value.as_array()) pending.push_back(&element);
        break;
      case Value::Type::object:
        bound += kScalar;
        for (const Member& member : value.as_object()) {
          bound += 6 * member.first.size() + kScalar;
          pending.push_back(&member.second);
        }
        break;
      default:
        bound += kScalar;
    }
  }
  return bound;
}

}  // namespace

void write(const Value& value, std::string& out) {
  const std::size_t initial_size = out.size();
  out.reserve(initial_size + size_bound(value));
  try {
    OutputBuffer buffer(out);
    write_tree(value, buffer);
  } catch (...) {
    out.resize(initial_size);
    throw;
  }
}

std::string write(const Value& value) {
  std::string out;
  write(value, out);
  return out;
}

}  // namespace json
