// The request protocol: the failure type that adapter operations raise, the
// operations the dispatcher calls, and the dispatcher that turns one parsed
// request into one reply object.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "json/value.h"
#include "protocol/error_codes.h"

namespace sidecar {

// A condition the client is expected to handle: travels to the client with
// its own code, message and details.
class ProtocolError : public std::runtime_error {
 public:
  ProtocolError(std::string code, const std::string& message, json::Value details = nullptr)
      : std::runtime_error(message), code_(std::move(code)), details_(std::move(details)) {}
  // One of the table's errors, `named` added to its message.
  explicit ProtocolError(const ErrorCode& error, std::string_view named = {})
      : ProtocolError(std::string(error.code), std::string(error.message).append(named)) {}

  const std::string& code() const { return code_; }
  const json::Value& details() const { return details_; }

 private:
  std::string code_;
  json::Value details_;
};

// What the sidecar knows of its host, as sidecar_info reports it.
struct HostState {
  // "attached"; "not_attached": no host ran when the sidecar started;
  // "gone": it was attached, but the host no longer answers.
  std::string_view attachment;
  // The application's version while attached and answering, else null.
  json::Value version;
};

// The operations a host adapter may supply. Arguments are the raw values of
// top-level request members: null when absent, but for replace_ranges's
// `items`, which is then an empty array. An operation the adapter does not
// supply fails as an ordinary failure.
class HostAdapter {
 public:
  virtual ~HostAdapter() = default;

  virtual json::Value capabilities();
  virtual json::Value document_identity();
  virtual json::Value capture_selection();
  virtual json::Value capture_selected_text();
  virtual json::Value capture_document_frames();
  virtual json::Value select_range(const json::Value& object_id, const json::Value& start,
                                   const json::Value& end);
  virtual json::Value read_range(const json::Value& object_id, const json::Value& start,
                                 const json::Value& end);
  virtual json::Value replace_range(const json::Value& object_id, const json::Value& start,
                                    const json::Value& end, const json::Value& expected,
                                    const json::Value& replacement);
  virtual json::Value replace_ranges(const json::Value& items);

  // The sidecar's own operations. apply_edits gets `items` and `revision`
  // (null when absent) after the dispatcher has checked their form.
  virtual HostState host_state();
  virtual json::Value apply_edits(const json::Value& items, const json::Value& revision);
  virtual json::Value locate_selection();
};

// The top-level request members handle_request uses: the id is only echoed
// back and the items only written into a script, so a reader may keep both
// as their text (JsonText); the others are read. A reader of requests may
// drop every other member without building it.
inline constexpr std::string_view kPassedOnRequestMembers[] = {"id", "items"};
inline constexpr std::string_view kReadRequestMembers[] = {
    "method", "objectId", "start", "end", "expected", "replacement", "revision"};

// The reply to a request that failed with one of the table's errors: with
// the request's `id`, or without an `id` member where `id` is null.
json::Value error_reply(const json::Value* id, const ErrorCode& error);

// Validates `request` and calls the operation it names. A reader that left
// members out of `request` names the first of them in `first_unread_member`,
// for the methods that refuse members they do not take. Never throws for a
// request that is a JSON object; throws for anything else, which the loop
// answers as a line it could not complete.
json::Value handle_request(HostAdapter& adapter, const json::Value& request,
                           const std::optional<std::string>& first_unread_member = std::nullopt);

}  // namespace sidecar
