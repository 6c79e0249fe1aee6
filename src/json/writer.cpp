#include "json/writer.h"

#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "json/double_text.h"
#include "json/json_text_writer.h"
#include "json/plain_expansion.h"
#include "json/string_writer.h"
#include "json/workspace.h"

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
    case Type::json_text: {
      const JsonText& kept = value.as_json_text();
      const std::string* prefix = kept.quoted_prefix();
      o = prefix ? detail::put_quoted_json_text(*prefix, kept.text(), o)
                 : detail::put_json_text(kept.text(), o);
      return false;
    }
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
// nesting cannot overflow the call stack; the stack is the workspace's, kept
// from one write to the next. From `first_member` on, `root` is an object
// whose members before it are written already.
char* put_tree(const Value& root, char* o, std::vector<detail::OpenWrite>& open,
               std::size_t first_member = 0) {
  open.clear();
  const Value* current = &root;
  if (first_member != 0) {
    open.push_back({&root, first_member});
    current = nullptr;
  }
  for (;;) {
    if (current != nullptr && put_start(*current, o)) open.push_back({current, 0});
    current = nullptr;
    while (current == nullptr) {
      if (open.empty()) return o;
      detail::OpenWrite& top = open.back();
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
// this much room once and then writes without further checks. From
// `first_member` on, only those members of the object `root` count.
std::size_t size_bound(const Value& root, TextRoom texts, std::vector<const Value*>& pending,
                       std::size_t first_member = 0) {
  const auto text_room = [texts](const std::string& text) {
    return texts == TextRoom::exact ? detail::written_string_size(text)
                                    : detail::string_bound(text.size());
  };
  constexpr std::size_t kScalar = detail::kNumberRoom;  // a number, a literal, a separator
  // What the names of the members from `from` on take, their values added
  // to `pending`.
  const auto names_room = [&](const Object& members, std::size_t from) {
    std::size_t names = 0;
    for (std::size_t i = from; i < members.size(); ++i) {
      names += text_room(members[i].first) + kScalar;
      pending.push_back(&members[i].second);
    }
    return names;
  };
  // What a value takes, but for the elements of a container, which are
  // added to `pending`.
  const auto room_of = [&](const Value& value) -> std::size_t {
    switch (value.type()) {
      case Type::string:
        return text_room(value.as_string()) + kScalar;
      case Type::integer:
        return value.as_integer().digits.size() + kScalar;
      case Type::json_text:
        return value.as_json_text().written_size() + kScalar;
      case Type::array:
        for (const Value& element : value.as_array()) pending.push_back(&element);
        return kScalar;
      case Type::object:
        return kScalar + names_room(value.as_object(), 0);
      default:
        return kScalar;
    }
  };
  pending.clear();
  std::size_t bound = detail::kExpansionSlack;
  bound += first_member == 0 ? room_of(root) : kScalar + names_room(root.as_object(), first_member);
  while (!pending.empty()) {
    const Value& value = *pending.back();
    pending.pop_back();
    bound += room_of(value);
  }
  return bound;
}

// Claims room in `out` for `root` (from `first_member` on) and `extra`
// bytes more: at the bound, which costs no pass over the texts; where the
// memory cannot give that much, at the real size, so that a text which fits
// in memory is never refused for the room its bound would take.
char* claim_room(const Value& root, TextBuffer& out, Workspace& workspace,
                 std::size_t first_member = 0, std::size_t extra = 0) {
  try {
    return out.room(size_bound(root, TextRoom::bound, workspace.pending, first_member) + extra);
  } catch (const std::bad_alloc&) {
    return out.room(size_bound(root, TextRoom::exact, workspace.pending, first_member) + extra);
  }
}

}  // namespace

void write(const Value& value, TextBuffer& out, Workspace& workspace) {
  char* o = claim_room(value, out, workspace);
  out.commit(put_tree(value, o, workspace.open_writes));
}

void write(const Value& value, TextBuffer& out) {
  Workspace workspace;
  write(value, out, workspace);
}

void write_first_member(std::string_view name, const Value& value, std::size_t room_after,
                        TextBuffer& out, Workspace& workspace) {
  char* o =
      claim_room(value, out, workspace, 0, detail::string_bound(name.size()) + 3 + room_after);
  *o++ = '{';
  o = put_string(name, o);
  o = put(": ", o);
  out.commit(put_tree(value, o, workspace.open_writes));
}

void write_members_from(const Value& object, std::size_t first, TextBuffer& out,
                        Workspace& workspace) {
  char* o = claim_room(object, out, workspace, first);
  out.commit(put_tree(object, o, workspace.open_writes, first));
}

void write(const Value& value, std::string& out) {
  // A string clears all the room it is given, so it is given no more than a
  // few bytes beyond what the text takes; and the text is written straight
  // into it, not into other room first, so that a long one is held once.
  Workspace workspace;
  const std::size_t start = out.size();
  out.resize(start + size_bound(value, TextRoom::exact, workspace.pending));
  try {
    const char* end = put_tree(value, out.data() + start, workspace.open_writes);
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
