#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/reader.h"
#include "json/writer.h"
#include "protocol/protocol.h"
#include "protocol/sidecar_info.h"

namespace sidecar {
namespace {

// Records what the dispatcher passes on, and fails on request.
class RecordingAdapter : public HostAdapter {
 public:
  // One entry for each recorded call, in order: the method's name followed directly by its
  // arguments as a JSON array, such as select_range["x", 1, null]. The methods that throw add
  // nothing here.
  std::vector<std::string> calls;

  json::Value capabilities() override { return record("capabilities", {}); }
  // A ProtocolError keeps its own code and message in the reply, which also carries "details",
  // null here because none are given.
  json::Value document_identity() override {
    throw ProtocolError("no_illustrator", "Illustrator is not running");
  }
  // An exception that is not a ProtocolError is answered as internal_error with its what() text,
  // and that reply has no "details" member.
  json::Value capture_document_frames() override { throw std::runtime_error("host call failed"); }
  // The arguments are recorded in parameter order, whatever order the request had its members in,
  // so a mix-up in the dispatcher shows in the text.
  json::Value select_range(const json::Value& object_id, const json::Value& start,
                           const json::Value& end) override {
    return record("select_range", {object_id, start, end});
  }
  json::Value replace_range(const json::Value& object_id, const json::Value& start,
                            const json::Value& end, const json::Value& expected,
                            const json::Value& replacement) override {
    return record("replace_range", {object_id, start, end, expected, replacement});
  }
  // The items are wrapped in one more array, as the single argument. That keeps an absent member,
  // which arrives as an empty array and reads replace_ranges[[]], apart from an explicit null,
  // which reads replace_ranges[null].
  json::Value replace_ranges(const json::Value& items) override {
    return record("replace_ranges", {items});
  }
  // Both values come back in the sidecar_info reply: the state as "illustrator", the null as
  // "illustrator_version".
  HostState host_state() override { return {"gone", nullptr}; }
  json::Value apply_edits(const json::Value& items, const json::Value& revision) override {
    return record("apply_edits", {items, revision});
  }
  json::Value locate_selection() override { return record("locate_selection", {}); }

 private:
  // The arguments are written to text at once, so a test can compare a call with a plain literal.
  // The fixed result lets a successful reply be recognised by {"done": true}.
  json::Value record(const std::string& name, json::Array args) {
    calls.push_back(name + json::write(json::Value(std::move(args))));
    return json::Object{{"done", true}};
  }
};

// Takes the adapter from the caller so that its calls can be looked at afterwards. Exceptions that
// handle_request lets through leave this function too.
std::string dispatch(HostAdapter& adapter, const std::string& request) {
  return json::write(handle_request(adapter, json::parse(request)));
}

// All three are exact texts, so the spacing and the member order of the JSON writer are part of
// what is expected. An empty call also stands for the adapter methods that throw, since they
// record nothing.
struct Case {
  const char* request;
  const char* reply;
  const char* call;  // what the adapter saw, or "" for no call
};

// A null ID counts as given, while an absent one is an error whose reply has no "id". An empty
// text, -0.0 and {} all count as no method, but two spaces or NaN are a method that is not known.
// Members the method does not use, such as "other", are ignored, and members it lacks arrive as
// null.
TEST(Dispatch, RepliesAndArguments) {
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
    // A fresh adapter for each case, so that the first recorded call belongs to this request.
    RecordingAdapter adapter;
    EXPECT_EQ(dispatch(adapter, c.request), c.reply) << c.request;
    // front() on an empty vector is undefined, so the case without a call is decided first.
    const std::string seen = adapter.calls.empty() ? "" : adapter.calls.front();
    EXPECT_EQ(seen, c.call) << c.request;
  }
}

// The list holds the dispatcher's methods in a fixed order, including capture_selection and
// read_range, which this adapter does not supply. A new method therefore has to be added to the
// expected text at its place.
TEST(Dispatch, SidecarInfoNamesEveryMethodAndTheHostsState) {
  RecordingAdapter adapter;
  // The version is spliced in from sidecar_version(), so a new version number does not break the
  // test. The std::string is what makes + join the pieces; neighbouring literals are merged before
  // that.
  EXPECT_EQ(dispatch(adapter, R"({"id": 1, "method": "sidecar_info", "x": 1})"),
            R"({"id": 1, "ok": true, "result": {"name": "illustrator-sidecar", "version": ")" +
                std::string(sidecar_version()) +
                R"(", "protocol": 2, "methods": ["capabilities", "document_identity", )"
                R"("capture_selection", "capture_selected_text", "capture_document_frames", )"
                R"("select_range", "read_range", "replace_range", "replace_ranges", )"
                R"("sidecar_info", "apply_edits", "locate_selection"], "illustrator": "gone", )"
                R"("illustrator_version": null}})");
}

// apply_edits reaches the adapter only once its request's form holds;
// otherwise the reply names the item and member at fault.
TEST(Dispatch, ApplyEditsIsCheckedBeforeTheAdapterIsCalled) {
  // The arguments are JSON already, quotes included, and are pasted in as they are: item "0" with
  // member "\"end\"" gives {"item": 0, "member": "end"}, while "null" stands for a fault that
  // belongs to no item or member.
  const auto refused = [](const char* item, const char* member, const char* message) {
    return std::string(
               R"({"id": 1, "ok": false, "error": {"code": "invalid_request", "message": )") +
           message + R"(, "details": {"item": )" + item + R"(, "member": )" + member + "}}}";
  };
  // A valid edit to put in front of a faulty one, so that the reported index must be 1 and not 0.
  const std::string edit = R"({"objectId": "a", "start": 0, "end": 1, "replacement": "b"})";
  // Whole numbers may be written as fractions or with an exponent: 1e2 is passed on as 100.0. The
  // repeated "end" keeps its first place but takes its last value, 4.0. A missing revision reaches
  // the adapter as null. The greatest number here is 2 to the power 53, which is accepted.
  const Case accepted[] = {
      {R"({"id": 1, "method": "apply_edits", "items": []})",
       R"({"id": 1, "ok": true, "result": {"done": true}})", "apply_edits[[], null]"},
      {R"({"id": 1, "method": "apply_edits", "revision": "r", "items": [{"objectId": "a", )"
       R"("start": 1e2, "end": -0, "replacement": "", "expected": "x", "end": 4.0}]})",
       R"({"id": 1, "ok": true, "result": {"done": true}})",
       R"(apply_edits[[{"objectId": "a", "start": 100.0, "end": 4.0, "replacement": "", )"
       R"("expected": "x"}], "r"])"},
      {R"({"id": 1, "method": "apply_edits", "items": [{"objectId": "a", "start": 0, )"
       R"("end": 9007199254740992, "replacement": "b"}]})",
       R"({"id": 1, "ok": true, "result": {"done": true}})",
       R"(apply_edits[[{"objectId": "a", "start": 0, "end": 9007199254740992, )"
       R"("replacement": "b"}], null])"},
  };
  // Members that are present are checked before missing ones are looked for: {"replacement": true}
  // is refused for its replacement, though it has no objectId either, and {} for objectId.
  // 9007199254740994, two above the number accepted earlier, is no longer taken as whole. An
  // unknown name stands in the message as itself, so é is escaped once.
  const std::string refusals[][2] = {
      {R"({"id": 1, "method": "apply_edits", "items": [], "start": 0})",
       refused("null", "\"start\"",
               R"("Unknown member \"start\": apply_edits takes id, method, items and revision")")},
      {R"({"id": 1, "method": "apply_edits", "items": "[]"})",
       refused("null", "\"items\"", R"("items must be an array of edits")")},
      {R"({"id": 1, "method": "apply_edits", "items": [], "revision": ["r"]})",
       refused("null", "\"revision\"", R"("revision must be a text")")},
      {R"({"id": 1, "method": "apply_edits", "items": [)" + edit + R"(, [1]]})",
       refused("1", "null", R"("items[1] must be an object")")},
      {R"({"id": 1, "method": "apply_edits", "items": [{}]})",
       refused("0", "\"objectId\"", R"("items[0] lacks \"objectId\"")")},
      {R"({"id": 1, "method": "apply_edits", "items": [{"objectId": {"a": 1}}]})",
       refused("0", "\"objectId\"", R"("items[0].objectId must be a text")")},
      {R"({"id": 1, "method": "apply_edits", "items": [{"replacement": true}]})",
       refused("0", "\"replacement\"", R"("items[0].replacement must be a text")")},
      {R"({"id": 1, "method": "apply_edits", "items": [{"start": NaN}]})",
       refused("0", "\"start\"", R"("items[0].start must be a whole number")")},
      {R"({"id": 1, "method": "apply_edits", "items": [{"start": 9007199254740994}]})",
       refused("0", "\"start\"", R"("items[0].start must be a whole number")")},
      {R"({"id": 1, "method": "apply_edits", "items": [{"end": 1E400}]})",
       refused("0", "\"end\"", R"("items[0].end must be a whole number")")},
      {R"({"id": 1, "method": "apply_edits", "items": [{"\u00e9": 1}]})",
       refused("0", "\"\\u00e9\"", R"("items[0] has an unknown member \"\u00e9\"")")},
  };
  for (const Case& c : accepted) {
    RecordingAdapter adapter;
    EXPECT_EQ(dispatch(adapter, c.request), c.reply) << c.request;
    EXPECT_EQ(adapter.calls.empty() ? "" : adapter.calls.front(), c.call) << c.request;
  }
  for (const auto& [request, reply] : refusals) {
    RecordingAdapter adapter;
    EXPECT_EQ(dispatch(adapter, request), reply) << request;
    // The reply alone would not show that the check came first; an empty list does.
    EXPECT_TRUE(adapter.calls.empty()) << request;
  }
}

// A member the reader of requests dropped unread is refused by name, like
// one it kept.
TEST(Dispatch, ApplyEditsRefusesAMemberTheReaderLeftOut) {
  RecordingAdapter adapter;
  // The request is valid by itself, so the refusal can only come from the third argument, which
  // carries the name of the member that was left out.
  EXPECT_EQ(json::write(handle_request(
                adapter, json::parse(R"({"id": 2, "method": "apply_edits", "items": []})"),
                std::string("params"))),
            R"({"id": 2, "ok": false, "error": {"code": "invalid_request", "message": )"
            R"("Unknown member \"params\": apply_edits takes id, method, items and revision", )"
            R"("details": {"item": null, "member": "params"}}})");
  // Checked before the next request, which does record a call on this same adapter.
  EXPECT_TRUE(adapter.calls.empty());
  // Without a third argument the same adapter is reached as usual, so the dropped name does not
  // linger between requests.
  EXPECT_EQ(dispatch(adapter, R"({"id": 3, "method": "capabilities"})"),
            R"({"id": 3, "ok": true, "result": {"done": true}})");
}

// Such a request has no members to take an ID from, and the failure leaves handle_request as an
// exception instead of an error reply. A caller has to be ready to catch it.
TEST(Dispatch, RequestsThatAreNotObjectsThrow) {
  RecordingAdapter adapter;
  // The first two contain the text id, but not as a member.
  for (const char* request : {"[\"id\"]", "\"id\"", "5", "null", "true"}) {
    EXPECT_ANY_THROW(handle_request(adapter, json::parse(request))) << request;
  }
}

}  // namespace
}  // namespace sidecar
