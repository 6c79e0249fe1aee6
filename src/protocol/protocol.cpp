/*
 * Turns one parsed request into one reply object: handle_request checks the id, then the method,
 * finds the method in a constant table and runs its entry against the adapter. An entry picks raw
 * members out of the request and passes them to a virtual of HostAdapter. The default bodies of
 * those virtuals throw, so an adapter overrides just what it supports. A std::exception thrown
 * while an operation runs becomes an error reply that still carries the request's id.
 */
#include "protocol/protocol.h"

#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "json/reader.h"
#include "json/writer.h"
#include "protocol/edit_request.h"
#include "protocol/sidecar_info.h"

namespace sidecar {
namespace {

// Throws a plain runtime_error, not a ProtocolError, so handle_request answers internal_error with
// this text, such as "The adapter does not supply read_range". Being noreturn, it lets the
// defaults below end without returning a value.
[[noreturn]] void lacks(std::string_view operation) {
  throw std::runtime_error("The adapter does not supply " + std::string(operation));
}

json::Value error_object(std::string_view code, std::string message) {
  return json::object_of("code", code, "message", std::move(message));
}

// A null pointer leaves the `id` member out, while an id whose value is JSON null is echoed. The
// id must stay first: LineAnswer writes it before the request runs and later writes the reply from
// member 1 on.
json::Value failure(const json::Value* id, json::Value error) {
  json::Object reply;
  if (id) reply.emplace_back("id", *id);
  reply.emplace_back("ok", false);
  reply.emplace_back("error", std::move(error));
  return reply;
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
      // Negative zero compares equal to 0.0, so it counts as empty too.
      return method.as_number() == 0.0;
    case json::Value::Type::string:
      return method.as_string().empty();
    case json::Value::Type::array:
      return method.as_array().empty();
    case json::Value::Type::object:
      return method.as_object().empty();
    case json::Value::Type::json_text: {
      const json::JsonText& kept = method.as_json_text();
      // A scalar kept as text is parsed and judged by the cases above, so a kept `false` is empty;
      // an array or object is judged without being built.
      if (kept.type() != json::Type::array && kept.type() != json::Type::object)
        return is_empty_method(json::parse(kept.text()));
      return kept.is_empty_container();
    }
  }
  return false;
}

// The null is static so that the returned reference outlives the call. Callers cannot tell an
// absent member from one that is null; where that matters, find is used instead.
const json::Value& member_or_null(const json::Value& request, std::string_view name) {
  static const json::Value null;
  const json::Value* member = request.find(name);
  return member ? *member : null;
}

// A request as the operations see it: its members, and the first member a
// reader left out of them, if any.
struct Request {
  // Both members are references into handle_request's arguments, so a Request must not be kept
  // beyond that call.
  const json::Value& members;
  const std::optional<std::string>& first_unread_member;
  const json::Value& operator[](std::string_view name) const {
    return member_or_null(members, name);
  }
};

using Operation = json::Value (*)(HostAdapter&, const Request& request);

struct NamedOperation {
  std::string_view name;
  Operation run;
};

// Declared ahead because the table names it and its body walks the table.
json::Value describe_sidecar(HostAdapter& adapter);

// Every method the sidecar answers, the Parts' first, in the order they are
// compared with a request's method.
const NamedOperation kOperations[] = {
    {"capabilities", [](HostAdapter& a, const Request&) { return a.capabilities(); }},
    {"document_identity", [](HostAdapter& a, const Request&) { return a.document_identity(); }},
    {"capture_selection", [](HostAdapter& a, const Request&) { return a.capture_selection(); }},
    {"capture_selected_text",
     [](HostAdapter& a, const Request&) { return a.capture_selected_text(); }},
    {"capture_document_frames",
     [](HostAdapter& a, const Request&) { return a.capture_document_frames(); }},
    {"select_range",
     [](HostAdapter& a, const Request& r) {
       // Members go on as they came: a missing `start` arrives as null, and no type is checked
       // here.
       return a.select_range(r["objectId"], r["start"], r["end"]);
     }},
    {"read_range",
     [](HostAdapter& a, const Request& r) {
       return a.read_range(r["objectId"], r["start"], r["end"]);
     }},
    {"replace_range",
     [](HostAdapter& a, const Request& r) {
       return a.replace_range(r["objectId"], r["start"], r["end"], r["expected"], r["replacement"]);
     }},
    {"replace_ranges",
     [](HostAdapter& a, const Request& r) {
       // Only an absent `items` becomes the empty array; an explicit null is passed on as null,
       // which r["items"] could not distinguish.
       static const json::Value no_items = json::Array{};
       const json::Value* items = r.members.find("items");
       return a.replace_ranges(items ? *items : no_items);
     }},
    {"sidecar_info", [](HostAdapter& a, const Request&) { return describe_sidecar(a); }},
    {"apply_edits",
     [](HostAdapter& a, const Request& r) {
       // Throws before the adapter is called, so a malformed request runs none of its edits. The
       // dropped member's name goes along because it can no longer be found in `members`.
       const EditRequest edits = check_edit_request(r.members, r.first_unread_member);
       return a.apply_edits(edits.items, edits.revision);
     }},
    {"locate_selection", [](HostAdapter& a, const Request&) { return a.locate_selection(); }},
};

// The names come from the table itself, so a new entry is reported without a change here.
json::Value describe_sidecar(HostAdapter& adapter) {
  std::vector<std::string_view> methods;
  for (const auto& operation : kOperations) methods.push_back(operation.name);
  return sidecar_info(adapter.host_state(), methods);
}

// Compares names exactly, case included; null means no such method.
const NamedOperation* find_operation(std::string_view name) {
  for (const auto& operation : kOperations) {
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
// Names the method the client asked for, not this virtual.
HostState HostAdapter::host_state() { lacks("sidecar_info"); }
json::Value HostAdapter::apply_edits(const json::Value&, const json::Value&) {
  lacks("apply_edits");
}
json::Value HostAdapter::locate_selection() { lacks("locate_selection"); }

json::Value error_reply(const json::Value* id, const ErrorCode& error) {
  return failure(id, error_object(error.code, std::string(error.message)));
}

// The id is checked before the method: `{}` gets "Missing request ID", and `{"id": 1, "method":
// ""}` gets "Missing method" with id 1.
json::Value handle_request(HostAdapter& adapter, const json::Value& request,
                           const std::optional<std::string>& first_unread_member) {
  // Thrown outside the try below, so it reaches the caller instead of becoming a reply.
  if (!request.is_object()) throw std::invalid_argument("The request is not a JSON object");
  const json::Value* id = request.find("id");
  if (!id) return error_reply(nullptr, errors::missing_request_id);
  const json::Value& method = member_or_null(request, "method");
  if (is_empty_method(method)) return error_reply(id, errors::missing_method);

  try {
    // A method that is not a string is never looked up: 42 goes on to "Unknown method: 42".
    const NamedOperation* operation =
        method.is_string() ? find_operation(method.as_string()) : nullptr;
    if (!operation) {
      // The name may be as long as the line: put together once, at its
      // size; an array or object is quoted as it is written, from its kept
      // text, and never held written beside the reply.
      if (method.is_json_text()) {
        return failure(id, json::object_of("code", errors::unknown_method.code, "message",
                                           json::quoted(errors::unknown_method.message,
                                                        method.as_json_text())));
      }
      std::string message(errors::unknown_method.message);
      if (method.is_string()) {
        message += method.as_string();
      } else {
        json::write(method, message);
      }
      return failure(id, error_object(errors::unknown_method.code, std::move(message)));
    }
    return json::object_of("id", *id, "ok", true, "result",
                           operation->run(adapter, Request{request, first_unread_member}));
  } catch (const ProtocolError& error) {
    // ProtocolError and bad_alloc both derive from std::exception, so their handlers must precede
    // the last one, which would lose the code and details.
    return failure(id, json::object_of("code", error.code(), "message", error.what(), "details",
                                       error.details()));
  } catch (const std::bad_alloc&) {
    // What ran, ran: the client must not take the document for unchanged.
    return error_reply(id, errors::reply_too_large);
  } catch (const std::exception& error) {
    return failure(id, error_object(errors::internal_error, error.what()));
  }
}

}  // namespace sidecar
