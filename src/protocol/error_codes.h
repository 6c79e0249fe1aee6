// Every error a reply can carry, with its code and its message: the one
// table, as docs/protocol.md lists them ("All error codes"). Whoever raises
// or writes an error takes it from here.
#pragma once

#include <string_view>

namespace sidecar {

struct ErrorCode {
  std::string_view code;
  // The whole message, or its beginning where the raiser adds what it names
  // (the method, the range's text).
  std::string_view message;
};

namespace errors {

// The envelope's: a line that is not a request, or a request that names no
// operation. A request whose members a method refuses is an invalid_request
// too, its message saying which.
inline constexpr std::string_view invalid_request = "invalid_request";
inline constexpr ErrorCode invalid_json{invalid_request, "Invalid JSON"};
inline constexpr ErrorCode missing_request_id{invalid_request, "Missing request ID"};
inline constexpr ErrorCode missing_method{invalid_request, "Missing method"};
inline constexpr ErrorCode unknown_method{"method_not_found", "Unknown method: "};

// Anything unexpected in an operation: the message is the failure's own
// text. A reply that could not be built once the operation had run says so,
// so that the client captures again rather than trusting the document.
inline constexpr std::string_view internal_error = "internal_error";
inline constexpr ErrorCode reply_too_large{internal_error, "The reply is too large to build"};

// The adapter's, raised as ProtocolError.
inline constexpr ErrorCode no_illustrator{"no_illustrator", "Illustrator is not running"};
inline constexpr ErrorCode no_active_document{"no_active_document", "No active document"};
inline constexpr ErrorCode illustrator_busy{"illustrator_busy",
                                            "Illustrator is busy; try again when it is ready"};
inline constexpr ErrorCode no_selection{
    "no_selection",
    "Kh\u00f4ng t\u00ecm th\u1ea5y v\u0103n b\u1ea3n n\u00e0o \u0111\u01b0\u1ee3c b\u00f4i "
    "\u0111en!"};
inline constexpr ErrorCode selection_failed{
    "selection_failed", "Could not select the requested Illustrator text range"};
inline constexpr ErrorCode stale_text{"stale_text", "Text mismatch: "};
inline constexpr ErrorCode document_changed{
    "document_changed", "The active document is not the one the revision names"};
inline constexpr ErrorCode not_implemented{"not_implemented", "Single replace use replace_ranges"};

}  // namespace errors

}  // namespace sidecar
