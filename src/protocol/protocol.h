// The request protocol: the failure type that adapter operations raise, the
// operations the dispatcher calls, and the dispatcher that turns one parsed
// request into one reply object.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "json/value.h"

// A condition the client is expected to handle: travels to the client with
// its own code, message and details.
class ProtocolError : public std::runtime_error {
 public:
  ProtocolError(std::string code, const std::string& message, json::Value details = nullptr)
      : std::runtime_error(message), code_(std::move(code)), details_(std::move(details)) {}

  const std::string& code() const { return code_; }
  const json::Value& details() const { return details_; }

 private:
  std::string code_;
  json::Value details_;
};

// The operations a host adapter may supply. Arguments are the raw values of
// top-level request members: null when absent, but for `items`, which is
// then an empty array. An operation the adapter does not supply fails as an
// ordinary failure.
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
};

// The top-level request members handle_request uses: the id is only echoed
// back and the items only written into a script, so a reader may keep both
// as their text (JsonText); the others are read. A reader of requests may
// drop every other member without building it.
inline constexpr std::string_view kPassedOnRequestMembers[] = {"id", "items"};
inline constexpr std::string_view kReadRequestMembers[] = {"method", "objectId", "start",
                                                           "end",    "expected", "replacement"};

// Validates `request` and calls the operation it names. Never throws for a
// request that is a JSON object; throws for anything else, which the loop
// answers as a line it could not complete.
json::Value handle_request(HostAdapter& adapter, const json::Value& request);
