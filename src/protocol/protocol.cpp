#include "protocol/protocol.h"

#include <stdexcept>
#include <string>
#include <string_view>

#include "json/reader.h"
#include "json/writer.h"

namespace {

[[noreturn]] void lacks(std::string_view operation) {
  throw std::runtime_error("The adapter does not supply " + std::string(operation));
}

json::Value error_object(std::string_view code, std::string message) {
  return json::object_of("code", code, "message", std::move(message));
}

json::Value failure(const json::Value* id, json::Value error) {
  json::Object reply;
  if (id) reply.emplace_back("id", *id);
  reply.emplace_back("ok", false);
  reply.emplace_back("error", std::move(error));
  return reply;
}

json::Value invalid_request(const json::Value* id, std::string_view message) {
  return failure(id, error_object("invalid_request", std::string(message)));
}

// Absent, null, false, zero, and empty texts, arrays and objects.
bool is_empty_method(const json::Value& method) {
  switch (method.type()) {
    case json::Value::Type::null:
      return true;
    case json::Value::Type::boolean:
      return !method.as_bool();
    case json::Value::Type::integer:
      return method.as_integer().digits == "0";
    case json::Value::Type::number:
      return method.as_number() == 0.0;
    case json::Value::Type::string:
      return method.as_string().empty();
    case json::Value::Type::array:
      return method.as_array().empty();
    case json::Value::Type::object:
      return method.as_object().empty();
    case json::Value::Type::json_text: {
      const json::JsonText& kept = method.as_json_text();
      if (kept.type() != json::Type::array && kept.type() != json::Type::object)
        return is_empty_method(json::parse(kept.text()));
      return kept.is_empty_container();
    }
  }
  return false;
}

const json::Value& member_or_null(const json::Value& request, std::string_view name) {
  static const json::Value null;
  const json::Value* member = request.find(name);
  return member ? *member : null;
}

using Operation = json::Value (*)(HostAdapter&, const json::Value& request);

struct NamedOperation {
  std::string_view name;
  Operation run;
};

const NamedOperation* find_operation(std::string_view name) {
  static const NamedOperation operations[] = {
      {"capabilities", [](HostAdapter& a, const json::Value&) { return a.capabilities(); }},
      {"document_identity",
       [](HostAdapter& a, const json::Value&) { return a.document_identity(); }},
      {"capture_selection",
       [](HostAdapter& a, const json::Value&) { return a.capture_selection(); }},
      {"capture_selected_text",
       [](HostAdapter& a, const json::Value&) { return a.capture_selected_text(); }},
      {"capture_document_frames",
       [](HostAdapter& a, const json::Value&) { return a.capture_document_frames(); }},
      {"select_range",
       [](HostAdapter& a, const json::Value& r) {
         return a.select_range(member_or_null(r, "objectId"), member_or_null(r, "start"),
                               member_or_null(r, "end"));
       }},
      {"read_range",
       [](HostAdapter& a, const json::Value& r) {
         return a.read_range(member_or_null(r, "objectId"), member_or_null(r, "start"),
                             member_or_null(r, "end"));
       }},
      {"replace_range",
       [](HostAdapter& a, const json::Value& r) {
         return a.replace_range(member_or_null(r, "objectId"), member_or_null(r, "start"),
                                member_or_null(r, "end"), member_or_null(r, "expected"),
                                member_or_null(r, "replacement"));
       }},
      {"replace_ranges",
       [](HostAdapter& a, const json::Value& r) {
         static const json::Value no_items = json::Array{};
         const json::Value* items = r.find("items");
         return a.replace_ranges(items ? *items : no_items);
       }},
  };
  for (const auto& operation : operations) {
    if (operation.name == name) return &operation;
  }
  return nullptr;
}

}  // namespace

json::Value HostAdapter::capabilities() { lacks("capabilities"); }
json::Value HostAdapter::document_identity() { lacks("document_identity"); }
json::Value HostAdapter::capture_selection() { lacks("capture_selection"); }
json::Value HostAdapter::capture_selected_text() { lacks("capture_selected_text"); }
json::Value HostAdapter::capture_document_frames() { lacks("capture_document_frames"); }
json::Value HostAdapter::select_range(const json::Value&, const json::Value&, const json::Value&) {
  lacks("select_range");
}
json::Value HostAdapter::read_range(const json::Value&, const json::Value&, const json::Value&) {
  lacks("read_range");
}
json::Value HostAdapter::replace_range(const json::Value&, const json::Value&, const json::Value&,
                                       const json::Value&, const json::Value&) {
  lacks("replace_range");
}
json::Value HostAdapter::replace_ranges(const json::Value&) { lacks("replace_ranges"); }

json::Value handle_request(HostAdapter& adapter, const json::Value& request) {
  if (!request.is_object()) throw std::invalid_argument("The request is not a JSON object");
  const json::Value* id = request.find("id");
  if (!id) return invalid_request(nullptr, "Missing request ID");
  const json::Value& method = member_or_null(request, "method");
  if (is_empty_method(method)) return invalid_request(id, "Missing method");

  try {
    const NamedOperation* operation =
        method.is_string() ? find_operation(method.as_string()) : nullptr;
    if (!operation) {
      // The name may be as long as the line: put together once, at its size.
      std::string message = "Unknown method: ";
      if (method.is_string()) {
        message += method.as_string();
      } else {
        json::write(method, message);
      }
      return failure(id, error_object("method_not_found", std::move(message)));
    }
    return json::object_of("id", *id, "ok", true, "result", operation->run(adapter, request));
  } catch (const ProtocolError& error) {
    return failure(id, json::object_of("code", error.code(), "message", error.what(), "details",
                                       error.details()));
  } catch (const std::exception& error) {
    return failure(id, error_object("internal_error", error.what()));
  }
}
