/*
 * Turns requests and replies into single JSON lines and back. Writing moves the message into a
 * json::Value tree, adds up the sizes of its texts on the way and passes both to write_line(),
 * which reserves room once and ends the line with LF. Reading parses the line, takes its single
 * member, checks the body against the shape its name calls for and moves the texts out of the
 * tree. Parse errors, write errors and wrong shapes all leave as WireError.
 */
#include "automation/standin/wire.h"

#include <charconv>
#include <cstdlib>
#include <utility>

#include "json/reader.h"
#include "json/writer.h"

namespace standin::wire {
namespace {

json::Value parse(std::string_view line) {
  try {
    return json::parse(line);
  } catch (const json::ParseError& error) {
    throw WireError(std::string("The message is not JSON: ") + error.what());
  }
}

// Reserving room for the longest escaped form up front (six bytes per byte of
// text, as \u00XX) costs only address space until written, while growing a
// line of many megabytes step by step would copy it into fresh pages again
// and again.
std::string write_line(const json::Value& message, std::size_t text_bytes) {
  // Meant for brackets, names, numbers and the LF. A message that needs more, such as a call with
  // very many numbers, still works and merely makes the string grow. A text of 1000 bytes reserves
  // 6256.
  constexpr std::size_t kRoomBesideTexts = 256;
  std::string line;
  line.reserve(6 * text_bytes + kRoomBesideTexts);
  try {
    json::write(message, line);
  } catch (const json::WriteError& error) {
    throw WireError(std::string("The message cannot be written: ") + error.what());
  }
  line += '\n';
  return line;
}

std::size_t text_bytes(const Value& value) {
  const auto* text = std::get_if<std::string>(&value);
  return text ? text->size() : 0;
}

json::Object one_member(std::string name, json::Value value) {
  json::Object object;
  object.emplace_back(std::move(name), std::move(value));
  return object;
}

// Carried as digits, because a double holds whole numbers exactly only up to 2^53: object
// 9007199254740993 would become 9007199254740992.
json::Value integer(std::uint64_t number) { return json::Integer{std::to_string(number)}; }

json::Value to_json(Value value) {
  struct Visitor {
    json::Value operator()(std::monostate) const { return nullptr; }
    json::Value operator()(bool flag) const { return flag; }
    json::Value operator()(double number) const { return number; }
    json::Value operator()(std::string& text) const { return std::move(text); }
    json::Value operator()(Reference reference) const {
      return one_member("object", integer(reference.object));
    }
  };
  // Visited as an lvalue so that the overload taking std::string& can bind and move the text out;
  // an rvalue would not bind to it.
  return std::visit(Visitor{}, value);
}

std::uint64_t object_number(const json::Value& value) {
  std::uint64_t number = 0;
  if (value.is_integer()) {
    const std::string& digits = value.as_integer().digits;
    const char* end = digits.data() + digits.size();
    // The conversion must succeed and use up all the digits. "-1" fails at its sign and
    // "18446744073709551616" is out of range, so neither wraps round to another object's number.
    if (auto [at, error] = std::from_chars(digits.data(), end, number);
        error == std::errc() && at == end)
      return number;
  }
  throw WireError("An object is named by a whole number from 0 to 2^64-1");
}

// Integers beyond a double's range become infinite, as other numbers do.
double number_of(const json::Integer& integer) {
  return std::strtod(integer.digits.c_str(), nullptr);
}

// Takes the texts out of `value`.
Value from_json(json::Value& value) {
  switch (value.type()) {
    case json::Value::Type::null:
      return std::monostate{};
    case json::Value::Type::boolean:
      return value.as_bool();
    case json::Value::Type::integer:
      // Plain numbers all become doubles, so 5 and 5.0 read alike; only object numbers keep full
      // 64-bit precision.
      return number_of(value.as_integer());
    case json::Value::Type::number:
      return value.as_number();
    case json::Value::Type::string:
      return std::move(value.as_string());
    case json::Value::Type::object:
      // Exactly one member is required, so {"object":3,"x":1} is refused instead of being read as
      // object 3.
      if (const auto& members = value.as_object();
          members.size() == 1 && members[0].first == "object")
        return Reference{object_number(members[0].second)};
      break;
    case json::Value::Type::array:
    case json::Value::Type::json_text:
      break;
  }
  throw WireError("A value is null, a boolean, a number, a text or {\"object\":number}");
}

// The result points into `message`, which must outlive it.
json::Member& only_member(json::Value& message) {
  if (!message.is_object() || message.as_object().size() != 1)
    throw WireError("A message is a JSON object with exactly one member");
  return message.as_object()[0];
}

// `what` opens the error text: {"error":5} gives "An error must be a text".
std::string take_text(json::Value& value, const char* what) {
  if (!value.is_string()) throw WireError(std::string(what) + " must be a text");
  return std::move(value.as_string());
}

}  // namespace

std::string write_request(Request request) {
  // Here and in write_reply() sizes are taken before the texts are moved away, since a moved-from
  // string may report 0 and the reservation would come out too small.
  std::size_t texts = request.member.size();
  json::Array body{integer(request.object), std::move(request.member)};
  if (!request.arguments) return write_line(one_member("get", std::move(body)), texts);
  json::Array arguments;
  for (Value& argument : *request.arguments) {
    texts += text_bytes(argument);
    arguments.push_back(to_json(std::move(argument)));
  }
  body.push_back(std::move(arguments));
  return write_line(one_member("call", std::move(body)), texts);
}

std::string write_reply(Reply reply) {
  if (auto* failure = std::get_if<Failure>(&reply)) {
    const std::size_t texts = failure->text.size();
    return write_line(one_member("error", std::move(failure->text)), texts);
  }
  if (auto* rejected = std::get_if<Rejected>(&reply)) {
    const std::size_t texts = rejected->text.size();
    return write_line(one_member("rejected", std::move(rejected->text)), texts);
  }
  Value& value = std::get<Value>(reply);
  const std::size_t texts = text_bytes(value);
  return write_line(one_member("value", to_json(std::move(value))), texts);
}

Request read_request(std::string_view line) {
  json::Value message = parse(line);
  auto& [kind, body] = only_member(message);
  const bool get = kind == "get" && body.is_array() && body.as_array().size() == 2;
  // The tests run left to right, so item 2 is looked at only once the body is known to be an array
  // of three.
  const bool call = kind == "call" && body.is_array() && body.as_array().size() == 3 &&
                    body.as_array()[2].is_array();
  if (!get && !call)
    throw WireError(
        "A request is {\"get\":[object,\"Name\"]} or {\"call\":[object,\"Name\",[arguments]]}");
  json::Array& items = body.as_array();
  // Braced initializers are evaluated in order, so a bad object number is reported before a bad
  // name.
  Request request{object_number(items[0]), take_text(items[1], "A member name"), std::nullopt};
  if (call) {
    // Makes the list present even when it stays empty: {"call":[0,"Quit",[]]} must read as a call
    // without arguments, not as a property read.
    request.arguments.emplace();
    for (json::Value& argument : items[2].as_array())
      request.arguments->push_back(from_json(argument));
  }
  return request;
}

Reply read_reply(std::string_view line) {
  json::Value message = parse(line);
  auto& [kind, body] = only_member(message);
  if (kind == "value") return from_json(body);
  if (kind == "error") return Failure{take_text(body, "An error")};
  if (kind == "rejected") return Rejected{take_text(body, "A refusal")};
  throw WireError("A reply is {\"value\":value}, {\"error\":\"text\"} or {\"rejected\":\"text\"}");
}

}  // namespace standin::wire
