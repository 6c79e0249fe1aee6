// A JSON value as the sidecar needs it: integers of any size kept as their
// decimal digits, other numbers as doubles (non-finite ones included), text as
// WTF-8 (UTF-8 that may also hold lone surrogates), objects in member order;
// and a value that only passes through, kept as the JSON text it came in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace json {

class Value;
using Array = std::vector<Value>;
using Member = std::pair<std::string, Value>;
// Members in the order they first appeared; names are unique.
using Object = std::vector<Member>;

// An integer written without fraction or exponent, kept exactly as canonical
// decimal digits: an optional '-', no leading zeros, never "-0".
struct Integer {
  std::string digits;
  friend bool operator==(const Integer&, const Integer&) = default;
};

// The canonical digits of an integer's JSON text, which the grammar has
// checked: "-0" is the integer 0, any other text stands as it is.
inline std::string_view integer_digits(std::string_view text) { return text == "-0" ? "0" : text; }

enum class Type { null, boolean, integer, number, string, array, object, json_text };

namespace detail {
struct TextKeeper;
struct TextQuoter;
}  // namespace detail

// JSON text that the reader has checked, kept as it came (any repeated
// names resolved in it) instead of being built into values: for a value
// that is only passed on, such as the frames of a capture or a request's
// id. The writer writes it exactly as it would write the values it stands
// for. Only the reader makes one, and only of text whose writing it has
// shown to be the same; copies share the text.
//
// One may also stand for a string: a prefix followed by the text as the
// writer writes it (json::quoted, a message that quotes a value), written
// straight from the text, so that a long one is never held twice.
class JsonText {
 public:
  std::string_view text() const { return *text_; }
  // What the writer writes for it, in bytes.
  std::size_t written_size() const { return written_size_; }
  // The type of the value it stands for.
  Type type() const;
  // Whether it stands for an empty array or object, which is not built to
  // find that out.
  bool is_empty_container() const;
  // The text before the writing of text(), where it stands for a string.
  const std::string* quoted_prefix() const { return prefix_.get(); }

  friend bool operator==(const JsonText& a, const JsonText& b) {
    return a.text() == b.text() && (a.prefix_ == nullptr) == (b.prefix_ == nullptr) &&
           (a.prefix_ == nullptr || *a.prefix_ == *b.prefix_);
  }

 private:
  friend struct detail::TextKeeper;
  friend struct detail::TextQuoter;
  JsonText(std::shared_ptr<const std::string> text, std::size_t written_size,
           std::shared_ptr<const std::string> prefix = nullptr)
      : text_(std::move(text)), written_size_(written_size), prefix_(std::move(prefix)) {}

  std::shared_ptr<const std::string> text_;
  std::size_t written_size_;
  std::shared_ptr<const std::string> prefix_;
};

class Value {
 public:
  using Type = json::Type;

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : v_(b) {}
  Value(const Integer& i) : v_(i) {}
  Value(Integer&& i) : v_(std::move(i)) {}
  Value(std::int64_t i) : v_(Integer{std::to_string(i)}) {}
  Value(int i) : Value(static_cast<std::int64_t>(i)) {}
  Value(double d) : v_(d) {}
  // Texts are taken by reference: a short text lives inside its string, so
  // each move of it is a copy, which a by-value parameter would add.
  Value(const std::string& s) : v_(s) {}
  Value(std::string&& s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(Array a) : v_(std::move(a)) {}
  Value(Object o) : v_(std::move(o)) {}
  Value(JsonText t) : v_(std::move(t)) {}

  // Copying, comparing and destroying walk the tree with an explicit stack, so
  // that nesting of any depth cannot overflow the call stack.
  Value(const Value& other);
  Value(Value&& other) noexcept = default;
  Value& operator=(const Value& other);
  // Safe when `other` lives inside this value.
  Value& operator=(Value&& other) noexcept;
  ~Value();

  Type type() const { return static_cast<Type>(v_.index()); }
  bool is_null() const { return type() == Type::null; }
  bool is_bool() const { return type() == Type::boolean; }
  bool is_integer() const { return type() == Type::integer; }
  bool is_number() const { return type() == Type::number; }
  bool is_string() const { return type() == Type::string; }
  bool is_array() const { return type() == Type::array; }
  bool is_object() const { return type() == Type::object; }
  bool is_json_text() const { return type() == Type::json_text; }
  // The type of the value this stands for: its own, or that of a kept text.
  Type json_type() const { return is_json_text() ? as_json_text().type() : type(); }

  // Accessors; the caller has checked the type.
  bool as_bool() const { return std::get<bool>(v_); }
  const Integer& as_integer() const { return std::get<Integer>(v_); }
  Integer& as_integer() { return std::get<Integer>(v_); }
  double as_number() const { return std::get<double>(v_); }
  const std::string& as_string() const { return std::get<std::string>(v_); }
  std::string& as_string() { return std::get<std::string>(v_); }
  const Array& as_array() const { return std::get<Array>(v_); }
  Array& as_array() { return std::get<Array>(v_); }
  const Object& as_object() const { return std::get<Object>(v_); }
  Object& as_object() { return std::get<Object>(v_); }
  const JsonText& as_json_text() const { return std::get<JsonText>(v_); }

  // The member of an object named `name`, or nullptr when absent (or when
  // this is not an object).
  const Value* find(std::string_view name) const;
  Value* find(std::string_view name) {
    return const_cast<Value*>(static_cast<const Value&>(*this).find(name));
  }

  // Deep equality; members compare in order, and NaN equals nothing. A kept
  // text equals only a kept text of the same bytes.
  friend bool operator==(const Value& a, const Value& b);

 private:
  // Empties every nested container into a flat work list before any of them
  // is destroyed.
  void dismantle();

  using Storage =
      std::variant<std::nullptr_t, bool, Integer, double, std::string, Array, Object, JsonText>;
  Storage v_;

  // type() is the index of what v_ holds: the two orders must agree.
  template <Type kType, typename Held>
  static constexpr bool kHeldAs =
      std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(kType), Storage>, Held>;
  static_assert(kHeldAs<Type::null, std::nullptr_t> && kHeldAs<Type::boolean, bool> &&
                kHeldAs<Type::integer, Integer> && kHeldAs<Type::number, double> &&
                kHeldAs<Type::string, std::string> && kHeldAs<Type::array, Array> &&
                kHeldAs<Type::object, Object> && kHeldAs<Type::json_text, JsonText> &&
                std::variant_size_v<Storage> == static_cast<std::size_t>(Type::json_text) + 1);
};

// An object made of the given names and values, in order:
// object_of("id", 1, "result", std::move(result)). Each value is moved in
// when it can be; an initializer list (Object{{"id", 1}}) copies every
// member, nested values and long texts included.
template <typename... NamesAndValues>
Object object_of(NamesAndValues&&... names_and_values);

namespace detail {
// A name written in the code is taken at its known length, not measured
// again at every reply.
template <std::size_t N>
std::string_view member_name(const char (&name)[N]) {
  return {name, N - 1};
}
template <typename Name>
Name&& member_name(Name&& name) {
  return std::forward<Name>(name);
}

inline void add_members(Object&) {}
template <typename Name, typename Member, typename... Rest>
void add_members(Object& object, Name&& name, Member&& value, Rest&&... rest) {
  object.emplace_back(std::piecewise_construct,
                      std::forward_as_tuple(member_name(std::forward<Name>(name))),
                      std::forward_as_tuple(std::forward<Member>(value)));
  add_members(object, std::forward<Rest>(rest)...);
}
}  // namespace detail

template <typename... NamesAndValues>
Object object_of(NamesAndValues&&... names_and_values) {
  static_assert(sizeof...(names_and_values) % 2 == 0, "names and values come in pairs");
  Object object;
  object.reserve(sizeof...(names_and_values) / 2);
  detail::add_members(object, std::forward<NamesAndValues>(names_and_values)...);
  return object;
}

}  // namespace json
