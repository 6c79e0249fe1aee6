/*
 * Turns each request into work inside a running Illustrator: one script text is assembled from the
 * shared prelude, the operation's own scripts and a single call, run through DoJavaScript, and the
 * text that comes back is reshaped into the reply. Operations that need the host go through
 * with_host(), which attaches late where a busy host refused before and turns a busy host into a
 * protocol error. Those that report a revision read the document's identity first, so that without
 * a document they fail before any script runs.
 */
#include "adapter/com_adapter.h"

#include <new>
#include <optional>
#include <utility>

#include "adapter/embedded_scripts.h"
#include "adapter/normalised_text.h"
#include "adapter/script_replies.h"
#include "adapter/selection_end.h"
#include "adapter/whole_number.h"
#include "json/writer.h"

namespace sidecar {
namespace {

constexpr std::string_view kProgId = "Illustrator.Application";

// Illustrator runs every script in one engine for its whole life, shared
// with the user's own scripts: each script lives inside one function, so
// that it defines nothing global and no global another script left changes
// what it does.
constexpr std::string_view kScriptOpening = "(function () {\n";
// What follows has to be a single expression: the call "getFrames()" ends the script as `return
// encode(getFrames());`, and that return value is what DoJavaScript hands back.
constexpr std::string_view kCallOpening = "\nreturn encode(";
constexpr std::string_view kScriptClosing = ");\n}());\n";

// DoJavaScript's execution mode that never starts the script debugger
// (aiNeverShowDebugger): with a debugger installed, a failing script could
// otherwise stop Illustrator in it, and every request after it would wait.
constexpr double kNeverShowDebugger = 1;

// The result refers into `object`, which must outlive it.
const json::Value& member(const json::Value& object, std::string_view name,
                          std::string_view operation) {
  const json::Value* value = object.find(name);
  if (!value) unexpected_reply(operation);
  return *value;
}

}  // namespace

IllustratorComAdapter::IllustratorComAdapter()
    : IllustratorComAdapter(Attach([] { return automation::attach(kProgId); })) {}

// `attach_` stays empty and `refused_as_busy_` false, so an adapter built here with nullptr stays
// detached and never calls `attach_`.
IllustratorComAdapter::IllustratorComAdapter(automation::ObjectPtr app) : app_(std::move(app)) {}

IllustratorComAdapter::IllustratorComAdapter(Attach attach) : attach_(std::move(attach)) {
  try {
    // `this->` is needed: the parameter `attach`, already moved from, hides the method of that
    // name.
    this->attach();
  } catch (const automation::Busy&) {
    // Remembered: the first operation that needs Illustrator tries again.
  }
}

std::string_view IllustratorComAdapter::get_jsx() { return scripts::prelude; }

// The flag is cleared first, so only a Busy from this very try sets it again. When `attach_` gives
// nullptr, no application runs: the flag stays false and later operations do not try again.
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
    // After a busy refusal there are three outcomes: the attachment succeeds and the operation
    // runs, it is refused again and ends as illustrator_busy, or it gives nullptr because
    // Illustrator has quit meanwhile, which the next line reports as no_illustrator.
    if (!app_ && refused_as_busy_) attach();
    if (!app_) throw ProtocolError(errors::no_illustrator);
    return operation();
  } catch (const automation::Busy&) {
    throw ProtocolError(errors::illustrator_busy);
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
  } catch (const std::bad_alloc&) {
    // Nor is it when the sidecar ran out of memory.
    throw;
  } catch (const std::exception&) {
    // Handlers are tried in order, so this widest one has to come last: placed earlier, it would
    // also take running out of memory for a missing document.
    throw ProtocolError(errors::no_active_document);
  }
}

std::string IllustratorComAdapter::script_start(Scripts scripts, std::size_t call_size) {
  const std::string_view prelude = get_jsx();
  std::size_t size = kScriptOpening.size() + prelude.size() + kCallOpening.size() + call_size +
                     kScriptClosing.size();
  // The 1 is the line break put before each script: scripts of 100 and 50 bytes add 152. That
  // break also keeps a `//` comment at the end of one text from swallowing the start of the next.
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

// Expects a text from script_start() with the whole call appended and the parenthesis of encode()
// still open. `app_` is set by then, since each path to here runs within with_host().
std::string IllustratorComAdapter::run_assembled(std::string text) const {
  text.append(kScriptClosing);
  // The script, no arguments for it, and the execution mode.
  std::vector<automation::Value> args;
  args.emplace_back(std::move(text));
  // An empty value holds this place because arguments go by position: the mode has to be the
  // third.
  args.emplace_back(std::monostate{});
  args.emplace_back(kNeverShowDebugger);
  return automation::take_text(app_->call("DoJavaScript", std::move(args)), "DoJavaScript");
}

std::string IllustratorComAdapter::run_with_items(Scripts scripts, std::string_view function,
                                                  const json::Value& items) const {
  // The items are written straight into the script: a batch may hold
  // hundreds of megabytes of text, and a copy of it would be one more.
  std::string text = script_start(scripts, 0);
  // For doReplace the text now ends in `return encode(doReplace(`. The parenthesis added after the
  // items closes that call; the one of encode() is left to run_assembled().
  text.append(function).append("(");
  json::write(items, text);
  text += ")";
  return run_assembled(std::move(text));
}

json::Value IllustratorComAdapter::read_selection(Scripts scripts, std::string_view call,
                                                  std::string_view operation) const {
  std::optional<json::Value> selection =
      selection_object_or_null(run_script(scripts, call), operation);
  if (!selection) throw ProtocolError(errors::no_selection);
  // The move is needed to avoid a copy: what an optional holds is not itself a local variable, so
  // a plain return would copy it.
  return std::move(*selection);
}

// Fixed answers that need no host, so they are given while detached too.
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
    // The frames only pass through to the client: kept as the host's text,
    // to be written straight into the reply.
    json::Value frames = frames_array(run_script({scripts::getFrames}, "getFrames()"));
    return json::object_of("revision", identity.revision(), "frames", std::move(frames));
  });
}

json::Value IllustratorComAdapter::capture_selected_text() {
  return with_host([&] {
    const DocumentIdentity identity = identify_document();
    const char* operation = "capture_selected_text";
    json::Value selection = read_selection({scripts::selection, scripts::doCaptureSelectedText},
                                           "doCaptureSelectedText()", operation);
    json::Value* text = selection.find("text");
    if (!text || !text->is_string()) unexpected_reply(operation);
    // Taken, not copied: a selection may be as long as a story.
    std::string normalised = std::move(text->as_string());
    normalise_line_ends(normalised);
    const json::Value& start = member(selection, "start", operation);
    // Computed while `normalised` still holds the text, which is moved into the reply below.
    // `start` refers into `selection`, where only the member `text` has been moved from.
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
    // Both positions are converted before the script is built. With "3" and "9" and the object id
    // "a7", the call reads `doSelect("a7", 3, 9)`; the id is written as JSON, so a quote inside it
    // is escaped and cannot end the string.
    const std::string first = to_whole_number(start, "start");
    const std::string last = to_whole_number(end, "end");
    const std::string reply = run_script({scripts::doSelect}, "doSelect(" + json::write(object_id) +
                                                                  ", " + first + ", " + last + ")");
    if (!select_range_flag(reply)) throw ProtocolError(errors::selection_failed);
    return json::Object{{"selected", true}};
  });
}

json::Value IllustratorComAdapter::replace_range(const json::Value&, const json::Value&,
                                                 const json::Value&, const json::Value&,
                                                 const json::Value&) {
  throw ProtocolError(errors::not_implemented);
}

json::Value IllustratorComAdapter::replace_ranges(const json::Value& items) {
  return with_host([&] {
    const DocumentIdentity identity = identify_document();
    // A mismatch reply throws stale_text here, so `replaced` in the reply tells only a plain true
    // or false.
    const bool replaced = replace_ranges_result(
        run_with_items({scripts::edits, scripts::doReplace}, "doReplace", items));
    return json::object_of("replaced", replaced, "revision", identity.revision());
  });
}

// Does not go through with_host(): being detached or busy is an answer here, not a failed request.
HostState IllustratorComAdapter::host_state() {
  try {
    if (!app_ && refused_as_busy_) attach();
  } catch (const automation::Busy&) {
    // Still refused: not attached yet, though Illustrator runs.
  }
  if (!app_) return {"not_attached", nullptr};
  try {
    // Reading the version doubles as the test whether the application still answers.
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
    // The revision is the name and the full name joined by "|", so it tells another or renamed
    // document, not edited text. A revision that is no string, such as null, skips the check.
    if (revision.is_string() && revision.as_string() != identity.revision()) {
      throw ProtocolError(errors::document_changed);
    }
    EditsOutcome outcome = apply_edits_outcome(
        run_with_items({scripts::edits, scripts::applyEdits}, "applyEdits", items));
    return json::object_of("revision", identity.revision(), "replaced", std::move(outcome.replaced),
                           "results", std::move(outcome.results));
  });
}

json::Value IllustratorComAdapter::locate_selection() {
  return with_host([&] {
    const DocumentIdentity identity = identify_document();
    const char* operation = "locate_selection";
    const json::Value selection = read_selection({scripts::selection, scripts::locateSelection},
                                                 "locateSelection()", operation);
    const json::Value& raw_text = member(selection, "rawText", operation);
    if (!raw_text.is_string()) unexpected_reply(operation);
    // Copied, not taken, since the reply carries both forms. Normalising swaps one character for
    // one, so `start` and `end` are passed on as the script gave them and fit either text.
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

}  // namespace sidecar
