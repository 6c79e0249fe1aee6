#include "adapter/com_adapter.h"

#include <stdexcept>
#include <utility>

#include "adapter/embedded_scripts.h"
#include "adapter/normalised_text.h"
#include "adapter/selection_end.h"
#include "adapter/whole_number.h"
#include "json/reader.h"
#include "json/writer.h"

namespace {

constexpr std::string_view kProgId = "Illustrator.Application";

// Illustrator runs every script in one engine for its whole life, shared
// with the user's own scripts: each script lives inside one function, so
// that it defines nothing global and no global another script left changes
// what it does.
constexpr std::string_view kScriptOpening = "(function () {\n";
constexpr std::string_view kCallOpening = "\nreturn encode(";
constexpr std::string_view kScriptClosing = ");\n}());\n";

// DoJavaScript's execution mode that never starts the script debugger
// (aiNeverShowDebugger): with a debugger installed, a failing script could
// otherwise stop Illustrator in it, and every request after it would wait.
constexpr double kNeverShowDebugger = 1;

[[noreturn]] void unexpected_reply(std::string_view operation) {
  throw std::runtime_error("Illustrator gave an unexpected reply to " + std::string(operation));
}

const json::Value& member(const json::Value& object, std::string_view name,
                          std::string_view operation) {
  const json::Value* value = object.find(name);
  if (!value) unexpected_reply(operation);
  return *value;
}

}  // namespace

IllustratorComAdapter::IllustratorComAdapter()
    : IllustratorComAdapter(Attach([] { return automation::attach(kProgId); })) {}

IllustratorComAdapter::IllustratorComAdapter(automation::ObjectPtr app) : app_(std::move(app)) {}

IllustratorComAdapter::IllustratorComAdapter(Attach attach) : attach_(std::move(attach)) {
  try {
    this->attach();
  } catch (const automation::Busy&) {
    // Remembered: the first operation that needs Illustrator tries again.
  }
}

std::string_view IllustratorComAdapter::get_jsx() { return scripts::prelude; }

void IllustratorComAdapter::attach() {
  refused_as_busy_ = false;
  try {
    app_ = attach_();
  } catch (const automation::Busy&) {
    refused_as_busy_ = true;
    throw;
  }
}

template <typename Operation>
json::Value IllustratorComAdapter::with_host(Operation&& operation) {
  try {
    if (!app_ && refused_as_busy_) attach();
    if (!app_) throw ProtocolError("no_illustrator", "Illustrator is not running");
    return operation();
  } catch (const automation::Busy&) {
    throw ProtocolError("illustrator_busy", "Illustrator is busy; try again when it is ready");
  }
}

IllustratorComAdapter::DocumentIdentity IllustratorComAdapter::identify_document() const {
  try {
    DocumentIdentity identity;
    identity.document = automation::take_object(app_->get("ActiveDocument"), "ActiveDocument");
    identity.name = automation::take_text(identity.document->get("Name"), "Name");
    identity.full_name = automation::take_text(identity.document->get("FullName"), "FullName");
    return identity;
  } catch (const automation::Busy&) {
    // Illustrator would not answer: whether a document is open is unknown.
    throw;
  } catch (const std::exception&) {
    throw ProtocolError("no_active_document", "No active document");
  }
}

std::string IllustratorComAdapter::script_start(Scripts scripts, std::size_t call_size) {
  const std::string_view prelude = get_jsx();
  std::size_t size = kScriptOpening.size() + prelude.size() + kCallOpening.size() + call_size +
                     kScriptClosing.size();
  for (const std::string_view script : scripts) size += 1 + script.size();
  std::string text;
  text.reserve(size);
  text.append(kScriptOpening).append(prelude);
  for (const std::string_view script : scripts) text.append("\n").append(script);
  text.append(kCallOpening);
  return text;
}

std::string IllustratorComAdapter::run_script(Scripts scripts, std::string_view call) const {
  return run_assembled(script_start(scripts, call.size()).append(call));
}

std::string IllustratorComAdapter::run_assembled(std::string text) const {
  text.append(kScriptClosing);
  // The script, no arguments for it, and the execution mode.
  std::vector<automation::Value> args;
  args.emplace_back(std::move(text));
  args.emplace_back(std::monostate{});
  args.emplace_back(kNeverShowDebugger);
  return automation::take_text(app_->call("DoJavaScript", std::move(args)), "DoJavaScript");
}

std::string IllustratorComAdapter::run_with_items(Scripts scripts, std::string_view function,
                                                  const json::Value& items) const {
  // The items are written straight into the script: a batch may hold
  // hundreds of megabytes of text, and a copy of it would be one more.
  std::string text = script_start(scripts, 0);
  text.append(function).append("(");
  json::write(items, text);
  text += ")";
  return run_assembled(std::move(text));
}

json::Value IllustratorComAdapter::read_selection(Scripts scripts, std::string_view call) const {
  const std::string reply = run_script(scripts, call);
  if (reply == "null") {
    throw ProtocolError("no_selection",
                        "Kh\u00f4ng t\u00ecm th\u1ea5y v\u0103n b\u1ea3n n\u00e0o "
                        "\u0111\u01b0\u1ee3c b\u00f4i \u0111en!");
  }
  return json::parse(reply, json::Encoding::wtf8);
}

json::Value IllustratorComAdapter::capabilities() {
  return json::object_of("supports_focus", true, "supports_quick_fix", true,
                         "supports_bulk_quick_fix", true, "supports_text_flags", true);
}

json::Value IllustratorComAdapter::document_identity() {
  return with_host([&] {
    DocumentIdentity identity = identify_document();
    return json::object_of("id", std::move(identity.name), "path", std::move(identity.full_name));
  });
}

json::Value IllustratorComAdapter::capture_document_frames() {
  return with_host([&] {
    const DocumentIdentity identity = identify_document();
    // Frame texts come from a UTF-16 world and may hold lone surrogates. The
    // frames only pass through to the client, so they are checked and kept as
    // the host's text, to be written straight into the reply. The script
    // sends each text once and the client reads it twice: `text` is derived
    // here, and the host's reply let go before the check.
    std::string frames_text =
        with_normalised_texts(run_script({scripts::getFrames}, "getFrames()"));
    json::Value frames = json::parse_to_pass_on(std::move(frames_text), json::Encoding::wtf8);
    if (frames.json_type() != json::Type::array) unexpected_reply("capture_document_frames");
    return json::object_of("revision", identity.revision(), "frames", std::move(frames));
  });
}

json::Value IllustratorComAdapter::capture_selected_text() {
  return with_host([&] {
    const DocumentIdentity identity = identify_document();
    const json::Value selection = read_selection(
        {scripts::selection, scripts::doCaptureSelectedText}, "doCaptureSelectedText()");
    const char* operation = "capture_selected_text";
    const json::Value* text = selection.find("text");
    if (!text || !text->is_string()) unexpected_reply(operation);
    std::string normalised = text->as_string();
    normalise_line_ends(normalised);
    const json::Value& start = member(selection, "start", operation);
    json::Value end = selection_end(start, normalised);
    return json::object_of(
        "document_id", automation::take_text(identity.document->get("Name"), "Name"), "revision",
        identity.revision(), "text", std::move(normalised), "persistent",
        member(selection, "persistent", operation), "object_id",
        member(selection, "objectId", operation), "start", start, "end", std::move(end));
  });
}

json::Value IllustratorComAdapter::select_range(const json::Value& object_id,
                                                const json::Value& start, const json::Value& end) {
  return with_host([&] {
    const std::string first = to_whole_number(start, "start");
    const std::string last = to_whole_number(end, "end");
    const std::string reply = run_script({scripts::doSelect}, "doSelect(" + json::write(object_id) +
                                                                  ", " + first + ", " + last + ")");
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
  });
}

json::Value IllustratorComAdapter::replace_range(const json::Value&, const json::Value&,
                                                 const json::Value&, const json::Value&,
                                                 const json::Value&) {
  throw ProtocolError("not_implemented", "Single replace use replace_ranges");
}

json::Value IllustratorComAdapter::replace_ranges(const json::Value& items) {
  return with_host([&] {
    const DocumentIdentity identity = identify_document();
    const std::string reply =
        run_with_items({scripts::edits, scripts::doReplace}, "doReplace", items);
    if (reply.starts_with("\"mismatch:"))
      throw ProtocolError("stale_text", "Text mismatch: " + reply);
    return json::object_of("replaced", reply == "\"true\"", "revision", identity.revision());
  });
}

HostState IllustratorComAdapter::host_state() {
  try {
    if (!app_ && refused_as_busy_) attach();
  } catch (const automation::Busy&) {
    // Still refused: not attached yet, though Illustrator runs.
  }
  if (!app_) return {"not_attached", nullptr};
  try {
    return {"attached", automation::take_text(app_->get("Version"), "Version")};
  } catch (const automation::Gone&) {
    return {"gone", nullptr};
  } catch (const automation::Error&) {
    // Busy, or a version it cannot give: attached, but it tells no version.
    return {"attached", nullptr};
  }
}

json::Value IllustratorComAdapter::apply_edits(const json::Value& items,
                                               const json::Value& revision) {
  return with_host([&] {
    const DocumentIdentity identity = identify_document();
    if (revision.is_string() && revision.as_string() != identity.revision()) {
      throw ProtocolError("document_changed",
                          "The active document is not the one the revision names");
    }
    const json::Value outcome =
        json::parse(run_with_items({scripts::edits, scripts::applyEdits}, "applyEdits", items),
                    json::Encoding::wtf8);
    const char* operation = "apply_edits";
    const json::Value& replaced = member(outcome, "replaced", operation);
    const json::Value& results = member(outcome, "results", operation);
    if (!replaced.is_integer() || !results.is_array()) unexpected_reply(operation);
    return json::object_of("revision", identity.revision(), "replaced", replaced, "results",
                           results);
  });
}

json::Value IllustratorComAdapter::locate_selection() {
  return with_host([&] {
    const DocumentIdentity identity = identify_document();
    const json::Value selection =
        read_selection({scripts::selection, scripts::locateSelection}, "locateSelection()");
    const char* operation = "locate_selection";
    const json::Value& raw_text = member(selection, "rawText", operation);
    if (!raw_text.is_string()) unexpected_reply(operation);
    std::string text = raw_text.as_string();
    normalise_line_ends(text);
    return json::object_of(
        "document_id", automation::take_text(identity.document->get("Name"), "Name"), "revision",
        identity.revision(), "objectId", member(selection, "objectId", operation), "start",
        member(selection, "start", operation), "end", member(selection, "end", operation), "text",
        std::move(text), "rawText", raw_text, "persistent",
        member(selection, "persistent", operation), "spans_frames",
        member(selection, "spansFrames", operation));
  });
}
