#include "automation/standin/wire.h"

#include <charconv>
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

std::string write_line(const json::Value& message) {
  std::string line;
  try {
    json::write(message, line);
  } catch (const json::WriteError& error) {
    throw WireError(std::string("The message cannot be written: ") + error.what());
  }
  line += '\n';
  return line;
}

json::Value integer(std::uint64_t number) { return json::Integer{std::to_string(number)}; }

json::Value to_json(const Value& value) {
  struct Visitor {
    json::Value operator()(std::monostate) const { return nullptr; }
    json::Value operator()(bool flag) const { return flag; }
    json::Value operator()(double number) const { return number; }
    json::Value operator()(const std::string& text) const { return text; }
    json::Value operator()(Reference reference) const {
      return json::Object{{"object", integer(reference.object)}};
    }
  };
  return std::visit(Visitor{}, value);
}

std::uint64_t object_number(const json::Value& value) {
  std::uint64_t number = 0;
  if (value.is_integer()) {
    const std::string& digits = value.as_integer().digits;
    const char* end = digits.data() + digits.size();
    if (auto [at, error] = std::from_chars(digits.data(), end, number);
        error == std::errc() && at == end)
      return number;
  }
  throw WireError("An object is named by a whole number from 0 to 2^64-1");
}

double number_of(const json::Integer& integer) {
  const char* end = integer.digits.data() + integer.digits.size();
  double number = 0;
  if (auto [at, error] = std::from_chars(integer.digits.data(), end, number);
      error == std::errc() && at == end)
    return number;
  throw WireError("A number is out of range");
}

Value from_json(const json::Value& value) {
  switch (value.type()) {
    case json::Value::Type::null:
      return std::monostate{};
    case json::Value::Type::boolean:
      return value.as_bool();
    case json::Value::Type::integer:
      return number_of(value.as_integer());
    case json::Value::Type::number:
      return value.as_number();
    case json::Value::Type::string:
      return value.as_string();
    case json::Value::Type::object:
      if (const auto& members = value.as_object();
          members.size() == 1 && members[0].first == "object")
        return Reference{object_number(members[0].second)};
      break;
    case json::Value::Type::array:
      break;
  }
  throw WireError("A value is null, a boolean, a number, a text or {\"object\":number}");
}

const json::Member& only_member(const json::Value& message) {
  if (!message.is_object() || message.as_object().size() != 1)
    throw WireError("A message is a JSON object with exactly one member");
  return message.as_object()[0];
}

const std::string& text_of(const json::Value& value, const char* what) {
  if (!value.is_string()) throw WireError(std::string(what) + " must be a text");
  return value.as_string();
}

}  // namespace

std::string write_request(const Request& request) {
  json::Array body{integer(request.object), request.member};
  if (!request.arguments) return write_line(json::Object{{"get", std::move(body)}});
  json::Array arguments;
  for (const Value& argument : *request.arguments) arguments.push_back(to_json(argument));
  body.push_back(std::move(arguments));
  return write_line(json::Object{{"call", std::move(body)}});
}

std::string write_reply(const Reply& reply) {
  if (const auto* failure = std::get_if<Failure>(&reply))
    return write_line(json::Object{{"error", failure->text}});
  return write_line(json::Object{{"value", to_json(std::get<Value>(reply))}});
}

Request read_request(std::string_view line) {
  const json::Value message = parse(line);
  const auto& [kind, body] = only_member(message);
  const bool get = kind == "get" && body.is_array() && body.as_array().size() == 2;
  const bool call = kind == "call" && body.is_array() && body.as_array().size() == 3 &&
                    body.as_array()[2].is_array();
  if (!get && !call)
    throw WireError(
        "A request is {\"get\":[object,\"Name\"]} or {\"call\":[object,\"Name\",[arguments]]}");
  const json::Array& items = body.as_array();
  Request request{object_number(items[0]), text_of(items[1], "A member name"), std::nullopt};
  if (call) {
    request.arguments.emplace();
    for (const json::Value& argument : items[2].as_array())
      request.arguments->push_back(from_json(argument));
  }
  return request;
}

Reply read_reply(std::string_view line) {
  const json::Value message = parse(line);
  const auto& [kind, body] = only_member(message);
  if (kind == "value") return from_json(body);
  if (kind == "error") return Failure{text_of(body, "An error")};
  throw WireError("A reply is {\"value\":value} or {\"error\":\"text\"}");
}

}  // namespace standin::wire
