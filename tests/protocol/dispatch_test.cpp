/*
 * Checks how handle_request turns a parsed request into one adapter call and a reply object. A
 * recording adapter stands in for the host: it notes the name and arguments of each successful
 * call as text, and two of its methods throw so that the error replies can be seen. Each table row
 * runs request text through the parser, the dispatcher and the writer, then compares both the
 * reply and the recorded call. Requests that are not objects get no reply at all; the dispatcher
 * throws.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/reader.h"
#include "json/writer.h"
#include "protocol/protocol.h"

namespace {

// Records what the dispatcher passes on, and fails on request.
class RecordingAdapter : public HostAdapter {
 public:
  // One entry per recorded call: the method name directly followed by its arguments as a JSON
  // array. The two methods that throw add nothing here.
  std::vector<std::string> calls;

  json::Value capabilities() override { return record("capabilities", {}); }
  json::Value document_identity() override {
    // A ProtocolError keeps its own code and message in the reply, which also gains "details":
    // null.
    throw ProtocolError("no_illustrator", "Illustrator is not running");
  }
  // Any other standard exception is reported as internal_error with its what() text as the message
  // and no details member.
  json::Value capture_document_frames() override { throw std::runtime_error("host call failed"); }
  json::Value select_range(const json::Value& object_id, const json::Value& start,
                           const json::Value& end) override {
    return record("select_range", {object_id, start, end});
  }
  json::Value replace_range(const json::Value& object_id, const json::Value& start,
                            const json::Value& end, const json::Value& expected,
                            const json::Value& replacement) override {
    return record("replace_range", {object_id, start, end, expected, replacement});
  }
  json::Value replace_ranges(const json::Value& items) override {
    // The items form a single argument, so the record has two pairs of brackets: an empty list is
    // seen as replace_ranges[[]], a null as replace_ranges[null].
    return record("replace_ranges", {items});
  }

 private:
  // Arguments are recorded in the order of the C++ parameters, whatever their order in the
  // request. The fixed result lets the table check that the adapter's return value ends up under
  // "result".
  json::Value record(const std::string& name, json::Array args) {
    calls.push_back(name + json::write(json::Value(std::move(args))));
    return json::Object{{"done", true}};
  }
};

// Comparing written text instead of values also pins down the order of the reply's members.
std::string dispatch(HostAdapter& adapter, const std::string& request) {
  return json::write(handle_request(adapter, json::parse(request)));
}

struct Case {
  const char* request;
  const char* reply;
  const char* call;  // what the adapter saw, or "" for no call
};

TEST(Dispatch, RepliesAndArguments) {
  // The id is checked before the method, so {} reports a missing request ID; an id of null counts
  // as present. The methods "", -0.0 and {} count as missing, whereas "  " and NaN are looked up
  // and reported as unknown. An absent argument reaches the adapter as null, except that absent
  // items become an empty list. Members the method does not use, such as "other", are ignored, and
  // of two members with the same name the last one wins.
  const Case cases[] = {
      {R"({"id": 1, "method": "capabilities"})",
       R"({"id": 1, "ok": true, "result": {"done": true}})", "capabilities[]"},
      {R"({"id": null, "method": "capabilities"})",
       R"({"id": null, "ok": true, "result": {"done": true}})", "capabilities[]"},
      {R"({"method": "capabilities"})",
       R"({"ok": false, "error": {"code": "invalid_request", "message": "Missing request ID"}})",
       ""},
      {R"({})",
       R"({"ok": false, "error": {"code": "invalid_request", "message": "Missing request ID"}})",
       ""},
      {R"({"id": 5})",
       R"({"id": 5, "ok": false, "error": {"code": "invalid_request", "message": "Missing method"}})",
       ""},
      {R"({"id": 5, "method": ""})",
       R"({"id": 5, "ok": false, "error": {"code": "invalid_request", "message": "Missing method"}})",
       ""},
      {R"({"id": 5, "method": -0.0})",
       R"({"id": 5, "ok": false, "error": {"code": "invalid_request", "message": "Missing method"}})",
       ""},
      {R"({"id": 5, "method": {}})",
       R"({"id": 5, "ok": false, "error": {"code": "invalid_request", "message": "Missing method"}})",
       ""},
      {R"({"id": 5, "method": "  "})",
       R"({"id": 5, "ok": false, "error": {"code": "method_not_found", "message": "Unknown method:   "}})",
       ""},
      {R"({"id": 5, "method": "Capabilities"})",
       R"({"id": 5, "ok": false, "error": {"code": "method_not_found", "message": "Unknown method: Capabilities"}})",
       ""},
      {R"({"id": 5, "method": [1, "\u00e9"]})",
       R"({"id": 5, "ok": false, "error": {"code": "method_not_found", "message": "Unknown method: [1, \"\\u00e9\"]"}})",
       ""},
      {R"({"id": 5, "method": NaN})",
       R"({"id": 5, "ok": false, "error": {"code": "method_not_found", "message": "Unknown method: NaN"}})",
       ""},
      {R"({"id": 1e400, "method": "capabilities"})",
       R"({"id": Infinity, "ok": true, "result": {"done": true}})", "capabilities[]"},
      {R"({"id": "a", "method": "document_identity"})",
       R"({"id": "a", "ok": false, "error": {"code": "no_illustrator", "message": "Illustrator is not running", "details": null}})",
       ""},
      {R"({"id": "a", "method": "capture_document_frames"})",
       R"({"id": "a", "ok": false, "error": {"code": "internal_error", "message": "host call failed"}})",
       ""},
      {R"({"id": 2, "method": "capture_selection"})",
       R"({"id": 2, "ok": false, "error": {"code": "internal_error", "message": "The adapter does not supply capture_selection"}})",
       ""},
      {R"({"id": 2, "method": "read_range", "objectId": "1"})",
       R"({"id": 2, "ok": false, "error": {"code": "internal_error", "message": "The adapter does not supply read_range"}})",
       ""},
      {R"({"id": 3, "method": "select_range", "start": 1, "objectId": "x", "other": 9})",
       R"({"id": 3, "ok": true, "result": {"done": true}})", R"(select_range["x", 1, null])"},
      {R"({"id": 3, "method": "replace_range", "replacement": "r", "expected": false, "end": 2})",
       R"({"id": 3, "ok": true, "result": {"done": true}})",
       R"(replace_range[null, null, 2, false, "r"])"},
      {R"({"id": 4, "method": "replace_ranges"})",
       R"({"id": 4, "ok": true, "result": {"done": true}})", "replace_ranges[[]]"},
      {R"({"id": 4, "method": "replace_ranges", "items": null})",
       R"({"id": 4, "ok": true, "result": {"done": true}})", "replace_ranges[null]"},
      {R"({"id": 4, "method": "replace_ranges", "items": [1], "items": [{"a": 2}]})",
       R"({"id": 4, "ok": true, "result": {"done": true}})", R"(replace_ranges[[{"a": 2}]])"},
  };
  for (const Case& c : cases) {
    // A fresh adapter for each row keeps calls of earlier rows out of the record.
    RecordingAdapter adapter;
    EXPECT_EQ(dispatch(adapter, c.request), c.reply) << c.request;
    // No call at all is shown as "", the same mark the table uses.
    const std::string seen = adapter.calls.empty() ? "" : adapter.calls.front();
    EXPECT_EQ(seen, c.call) << c.request;
  }
}

// Without an object there is no id to answer to, so the dispatcher leaves the reply to its caller;
// answer_line turns such lines into an "Invalid JSON" reply.
TEST(Dispatch, RequestsThatAreNotObjectsThrow) {
  RecordingAdapter adapter;
  for (const char* request : {"[\"id\"]", "\"id\"", "5", "null", "true"}) {
    EXPECT_ANY_THROW(handle_request(adapter, json::parse(request))) << request;
  }
}

}  // namespace
