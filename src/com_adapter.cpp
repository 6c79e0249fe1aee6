/*
 * Carries out operations by running scripts inside Illustrator and turning their replies into the
 * protocol's JSON. Operations that touch the document first check the attachment; those that
 * report on it also read its name and path, which joined form the revision. run_script() then
 * joins the prelude, the named script and a closing encode(...) statement and sends them in one
 * DoJavaScript call. The reply is JSON text, which is parsed, passed on or compared as it stands.
 * Conditions a client can act on leave as ProtocolError with a code, malformed replies as
 * std::runtime_error.
 */
#include "com_adapter.h"

#include <cstdint>
#include <stdexcept>
#include <utility>

#include "embedded_scripts.h"
#include "json/reader.h"
#include "json/writer.h"
#include "whole_number.h"

namespace {

constexpr std::string_view kProgId = "Illustrator.Application";

[[noreturn]] void unexpected_reply(std::string_view operation) {
  throw std::runtime_error("Illustrator gave an unexpected reply to " + std::string(operation));
}

const json::Value& member(const json::Value& object, std::string_view name,
                          std::string_view operation) {
  const json::Value* value = object.find(name);
  if (!value) unexpected_reply(operation);
  return *value;
}

// Characters (code points) in WTF-8 text: every byte that does not continue
// a sequence begins one.
std::int64_t count_characters(std::string_view text) {
  // Continuation bytes have the form 10xxxxxx. In C3 A9 the first byte counts and the second does
  // not, giving one character; a four-byte sequence also adds one.
  std::int64_t count = 0;
  for (unsigned char byte : text) count += (byte & 0xC0) != 0x80;
  return count;
}

// The sum keeps the kind of `start`: 2.0 plus 3 stays a double, while the integer 2 plus 3 stays
// an integer.
json::Value add_length(const json::Value& start, std::int64_t length) {
  if (start.is_number()) return start.as_number() + static_cast<double>(length);
  if (start.is_integer()) {
    const std::string& digits = start.as_integer().digits;
    std::size_t used = 0;
    long long value = std::stoll(digits, &used);  // out of range throws: an internal error
    // stoll() stops quietly at the first character it cannot use; comparing the lengths turns such
    // a rest into an unexpected reply.
    if (used == digits.size()) return static_cast<std::int64_t>(value + length);
  }
  unexpected_reply("capture_selected_text");
}

}  // namespace

IllustratorComAdapter::IllustratorComAdapter() : app_(automation::attach(kProgId)) {}

IllustratorComAdapter::IllustratorComAdapter(automation::ObjectPtr app) : app_(std::move(app)) {}

std::string_view IllustratorComAdapter::get_jsx() { return scripts::text("prelude"); }

void IllustratorComAdapter::require_attached() const {
  if (!app_) throw ProtocolError("no_illustrator", "Illustrator is not running");
}

// Call require_attached() first: app_ is dereferenced unchecked, and the catch below does not
// cover a null pointer. Any std::exception from the three reads is reported as no_active_document,
// so its own text does not reach the caller.
IllustratorComAdapter::DocumentIdentity IllustratorComAdapter::identify_document() const {
  try {
    DocumentIdentity identity;
    identity.document = automation::take_object(app_->get("ActiveDocument"), "ActiveDocument");
    identity.name = automation::take_text(identity.document->get("Name"), "Name");
    identity.full_name = automation::take_text(identity.document->get("FullName"), "FullName");
    return identity;
  } catch (const std::exception&) {
    throw ProtocolError("no_active_document", "No active document");
  }
}

std::string IllustratorComAdapter::run_script(std::string_view script,
                                              std::string_view call) const {
  const std::string_view prelude = get_jsx();
  const std::string_view body = scripts::text(script);
  std::string text;
  text.reserve(prelude.size() + body.size() + call.size() + 16);
  // The line breaks keep a line comment at the end of one piece from swallowing the next. The
  // fixed parts add 12 bytes, within the 16 reserved.
  text.append(prelude).append("\n").append(body).append("\nencode(").append(call).append(");\n");
  // Filled with emplace_back() because a braced list would copy the whole script text.
  std::vector<automation::Value> args;
  args.emplace_back(std::move(text));
  return automation::take_text(app_->call("DoJavaScript", std::move(args)), "DoJavaScript");
}

json::Value IllustratorComAdapter::capabilities() {
  return json::object_of("supports_focus", true, "supports_quick_fix", true,
                         "supports_bulk_quick_fix", true, "supports_text_flags", true);
}

json::Value IllustratorComAdapter::document_identity() {
  require_attached();
  DocumentIdentity identity = identify_document();
  return json::object_of("id", std::move(identity.name), "path", std::move(identity.full_name));
}

json::Value IllustratorComAdapter::capture_document_frames() {
  require_attached();
  // The revision made from this looks like "a.ai|/work/a.ai": it says which document was read, not
  // what state its content was in.
  const DocumentIdentity identity = identify_document();
  // Frame texts come from a UTF-16 world and may hold lone surrogates. The
  // frames only pass through to the client, so they are checked and kept as
  // the host's text, to be written straight into the reply.
  json::Value frames =
      json::parse_to_pass_on(run_script("getFrames", "getFrames()"), json::Encoding::wtf8);
  if (frames.json_type() != json::Type::array) unexpected_reply("capture_document_frames");
  return json::object_of("revision", identity.revision(), "frames", std::move(frames));
}

json::Value IllustratorComAdapter::capture_selected_text() {
  require_attached();
  const DocumentIdentity identity = identify_document();
  const std::string reply = run_script("doCaptureSelectedText", "doCaptureSelectedText()");
  // Checked on the raw text before parsing, so that having nothing selected gets its own code
  // instead of failing as a reply without members.
  if (reply == "null") {
    throw ProtocolError("no_selection",
                        "Kh\u00f4ng t\u00ecm th\u1ea5y v\u0103n b\u1ea3n n\u00e0o "
                        "\u0111\u01b0\u1ee3c b\u00f4i \u0111en!");
  }
  const json::Value selection = json::parse(reply, json::Encoding::wtf8);
  const char* operation = "capture_selected_text";
  // `text` and `start` refer into `selection`, which has to stay alive until the result is built.
  const json::Value& text = member(selection, "text", operation);
  const json::Value& start = member(selection, "start", operation);
  if (!text.is_string()) unexpected_reply(operation);
  json::Value end = add_length(start, count_characters(text.as_string()));
  return json::object_of(
      "document_id", automation::take_text(identity.document->get("Name"), "Name"), "revision",
      identity.revision(), "text", text, "persistent", member(selection, "persistent", operation),
      "object_id", member(selection, "objectId", operation), "start", start, "end", std::move(end));
}

json::Value IllustratorComAdapter::select_range(const json::Value& object_id,
                                                const json::Value& start, const json::Value& end) {
  require_attached();
  const std::string first = to_whole_number(start, "start");
  const std::string last = to_whole_number(end, "end");
  // Writing object_id as JSON makes it a script literal: a text gets its quotes and escapes and
  // stays one argument.
  const std::string reply = run_script(
      "doSelect", "doSelect(" + json::write(object_id) + ", " + first + ", " + last + ")");
  // Accepts true with or without quotes and in any letter case: "True" loses its quotes, then its
  // capital. Any other reply counts as a failed selection.
  std::string_view flag = reply;
  while (!flag.empty() && flag.front() == '"') flag.remove_prefix(1);
  while (!flag.empty() && flag.back() == '"') flag.remove_suffix(1);
  std::string lowered(flag);
  for (char& c : lowered) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  if (lowered != "true") {
    throw ProtocolError("selection_failed",
                        "Could not select the requested Illustrator text range");
  }
  return json::Object{{"selected", true}};
}

json::Value IllustratorComAdapter::replace_range(const json::Value&, const json::Value&,
                                                 const json::Value&, const json::Value&,
                                                 const json::Value&) {
  throw ProtocolError("not_implemented", "Single replace use replace_ranges");
}

json::Value IllustratorComAdapter::replace_ranges(const json::Value& items) {
  require_attached();
  // Read before the script runs, so the revision returned names the document as it was before the
  // replacement.
  const DocumentIdentity identity = identify_document();
  std::string call = "doReplace(";
  // Appended straight to the call, which spares a second copy of a possibly long list.
  json::write(items, call);
  call += ")";
  const std::string reply = run_script("doReplace", call);
  // The reply is still JSON text, hence the opening quote in the comparison.
  if (reply.starts_with("\"mismatch:"))
    throw ProtocolError("stale_text", "Text mismatch: " + reply);
  // Compared with its quotes on; a reply other than "true" that is no mismatch gives replaced as
  // false, without an error.
  return json::object_of("replaced", reply == "\"true\"", "revision", identity.revision());
}
