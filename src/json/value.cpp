#include "json/value.h"

#include <new>

namespace json {
namespace {

bool is_nonempty_container(const Value& v) {
  return (v.is_array() && !v.as_array().empty()) || (v.is_object() && !v.as_object().empty());
}

constexpr std::string_view kBlanks = " \t\n\r";

// A checked text from its first byte that is not a blank: never empty.
std::string_view without_leading_blanks(std::string_view text) {
  return text.substr(text.find_first_not_of(kBlanks));
}

}  // namespace

// A kept text was read whole when it was kept; what it stands for shows in
// its first bytes, and nothing needs reading again.
Type JsonText::type() const {
  if (prefix_) return Type::string;
  std::string_view value = without_leading_blanks(text());
  switch (value.front()) {
    case '[':
      return Type::array;
    case '{':
      return Type::object;
    case '"':
      return Type::string;
    case 't':
    case 'f':
      return Type::boolean;
    case 'n':
      return Type::null;
    default:
      // A number, or one of the words NaN, Infinity and -Infinity: an
      // integer when it has neither fraction nor exponent.
      value = value.substr(0, value.find_first_of(kBlanks));
      return value.find_first_of(".eEIN") == std::string_view::npos ? Type::integer : Type::number;
  }
}

bool JsonText::is_empty_container() const {
  if (prefix_) return false;
  const std::string_view value = without_leading_blanks(text());
  if (value.front() != '[' && value.front() != '{') return false;
  const char next = without_leading_blanks(value.substr(1)).front();
  return next == ']' || next == '}';
}

Value::Value(const Value& other) {
  if (!is_nonempty_container(other)) {
    v_ = other.v_;
    return;
  }
  // Each container is created with its final size, holding nulls, before its
  // elements are filled in, so the addresses on the work list stay valid.
  std::vector<std::pair<const Value*, Value*>> pending{{&other, this}};
  while (!pending.empty()) {
    auto [from, to] = pending.back();
    pending.pop_back();
    if (from->is_array()) {
      const Array& elements = from->as_array();
      to->v_ = Array(elements.size());
      Array& copies = to->as_array();
      for (std::size_t i = 0; i < elements.size(); ++i)
        pending.emplace_back(&elements[i], &copies[i]);
    } else if (from->is_object()) {
      const Object& members = from->as_object();
      Object copies;
      copies.reserve(members.size());
      for (const Member& member : members) copies.emplace_back(member.first, nullptr);
      to->v_ = std::move(copies);
      Object& placed = to->as_object();
      for (std::size_t i = 0; i < members.size(); ++i) {
        pending.emplace_back(&members[i].second, &placed[i].second);
      }
    } else {
      to->v_ = from->v_;
    }
  }
}

Value& Value::operator=(const Value& other) {
  if (this != &other) *this = Value(other);
  return *this;
}

Value& Value::operator=(Value&& other) noexcept {
  // Take `other` out first: it may be an element of what is replaced here.
  Value taken(std::move(other));
  v_.swap(taken.v_);
  return *this;
}

Value::~Value() {
  if (is_nonempty_container(*this)) dismantle();
}

void Value::dismantle() {
  // Only containers that hold further non-empty containers go on the work
  // list; the rest are destroyed as usual, one level deep. So the list, and
  // its allocation, is needed only for trees more than two levels deep.
  auto is_deep = [](const Value& v) {
    if (v.is_array()) {
      for (const Value& element : v.as_array()) {
        if (is_nonempty_container(element)) return true;
      }
    } else if (v.is_object()) {
      for (const Member& member : v.as_object()) {
        if (is_nonempty_container(member.second)) return true;
      }
    }
    return false;
  };
  // Where memory has run out, the list may find no room: a value that
  // cannot wait on it is destroyed at once, by the same rule, as deep as it
  // goes (a destructor must not fail).
  auto wait = [](Value& value, std::vector<Value>& out) {
    try {
      out.push_back(std::move(value));
    } catch (const std::bad_alloc&) {
      const Value destroyed_now(std::move(value));
    }
  };
  auto move_deep_into = [&](Value& parent, std::vector<Value>& out) {
    if (parent.is_array()) {
      for (Value& element : parent.as_array()) {
        if (is_deep(element)) wait(element, out);
      }
    } else if (parent.is_object()) {
      for (Member& member : parent.as_object()) {
        if (is_deep(member.second)) wait(member.second, out);
      }
    }
  };
  std::vector<Value> pending;
  move_deep_into(*this, pending);
  while (!pending.empty()) {
    Value last = std::move(pending.back());
    pending.pop_back();
    move_deep_into(last, pending);
  }
}

const Value* Value::find(std::string_view name) const {
  if (!is_object()) return nullptr;
  for (const Member& member : as_object()) {
    if (member.first == name) return &member.second;
  }
  return nullptr;
}

bool operator==(const Value& a, const Value& b) {
  if (!is_nonempty_container(a)) return a.v_ == b.v_;
  std::vector<std::pair<const Value*, const Value*>> pending{{&a, &b}};
  while (!pending.empty()) {
    auto [x, y] = pending.back();
    pending.pop_back();
    if (x->type() != y->type()) return false;
    if (x->is_array()) {
      const Array& xs = x->as_array();
      const Array& ys = y->as_array();
      if (xs.size() != ys.size()) return false;
      for (std::size_t i = 0; i < xs.size(); ++i) pending.emplace_back(&xs[i], &ys[i]);
    } else if (x->is_object()) {
      const Object& xs = x->as_object();
      const Object& ys = y->as_object();
      if (xs.size() != ys.size()) return false;
      for (std::size_t i = 0; i < xs.size(); ++i) {
        if (xs[i].first != ys[i].first) return false;
        pending.emplace_back(&xs[i].second, &ys[i].second);
      }
    } else if (x->v_ != y->v_) {
      return false;
    }
  }
  return true;
}

}  // namespace json
