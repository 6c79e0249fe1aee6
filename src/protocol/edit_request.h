// The form of an apply_edits request, checked before anything reaches the
// host: its top-level members, and each edit of its items.
#pragma once

#include <optional>
#include <string>

#include "json/value.h"

namespace sidecar {

struct EditRequest {
  const json::Value& items;
  const json::Value& revision;  // null when absent
};

// Returns the request's items and revision once their form holds. Throws
// ProtocolError `invalid_request` at the first fault, its message naming the
// item and member and its details {"item": <index or null>, "member": <name
// or null>}: a top-level member other than id, method, items and revision
// (`first_unread_member`, when a reader left one out, among them), a
// revision that is not a text, items absent or not an array, an item that
// is not an object, or one with an unknown, missing or mistyped member.
EditRequest check_edit_request(const json::Value& request,
                               const std::optional<std::string>& first_unread_member);

}  // namespace sidecar
