/*
 * Turns one line of JSON into a change or reading of the application, or a script run in the
 * engine, and answers with one line of JSON. handle_control parses the line and passes it to run,
 * which picks a handler by the "command" member. A handler checks the members it was given, acts,
 * and returns only its own part of the reply; it reports trouble by throwing. handle_control then
 * adds "ok" in front, or turns the exception into an error reply.
 */
#include "control_channel.h"

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <initializer_list>

#include "document_file.h"
#include "json/reader.h"
#include "json/writer.h"
#include "snapshot.h"
#include "svg_picture.h"
#include "text_units.h"

namespace standin {
namespace {

// Refuses a command with a member outside `allowed`, so that a misspelt option gets an error
// instead of being ignored. "command" itself is accepted without being listed.
void check_members(const json::Value& command, std::initializer_list<std::string_view> allowed) {
  for (const json::Member& member : command.as_object()) {
    bool known = member.first == "command";
    for (const std::string_view name : allowed) known = known || member.first == name;
    if (!known) throw HostError("unknown member \"" + member.first + "\"");
  }
}

// A document is named by the id `open` replied with, or by its name.
ObjectId document_named(const Application& app, const json::Value& reference) {
  if (reference.is_integer()) {
    const std::string& digits = reference.as_integer().digits;
    ObjectId id = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    // Digits too large for an ObjectId set `error`, and a number read only in part leaves `end`
    // short of the last digit; both are refused, as is an id whose document has been closed.
    if (error == std::errc() && end == digits.data() + digits.size() && app.find(id)) return id;
    throw HostError("no open document has the id " + digits);
  }
  if (reference.is_string()) {
    // Two documents may share a name. The list runs from front to back, so the frontmost of them
    // is taken.
    for (const OpenDocument& open : app.documents()) {
      if (wtf8_from_utf16(open.document->name) == reference.as_string()) return open.id;
    }
    throw HostError("no open document is named \"" + reference.as_string() + "\"");
  }
  throw HostError("\"document\" must be a document's id or name");
}

json::Object open(Application& app, const json::Value& command) {
  check_members(command, {"file", "document"});
  const json::Value* file = command.find("file");
  const json::Value* inline_document = command.find("document");
  // The two tests are equal when both members are there and when neither is, so exactly one gets
  // through.
  if ((file == nullptr) == (inline_document == nullptr)) {
    throw HostError("open takes either \"file\" or \"document\"");
  }
  if (file && !file->is_string()) throw HostError("\"file\" must be a path");
  const ObjectId id =
      app.open(file ? read_document_file(file->as_string()) : document_from_json(*inline_document));
  // The application owns the document by now, so its name is read back through the id.
  return {{"document", static_cast<std::int64_t>(id)},
          {"name", wtf8_from_utf16(app.find(id)->name)}};
}

json::Object close(Application& app, const json::Value& command) {
  check_members(command, {"document"});
  const json::Value* reference = command.find("document");
  if (!reference && !app.active()) throw HostError("no document is open");
  app.close(reference ? document_named(app, *reference) : app.id_of(app.active()));
  return {};
}

json::Object activate(Application& app, const json::Value& command) {
  check_members(command, {"document"});
  const json::Value* reference = command.find("document");
  if (!reference) throw HostError("activate needs \"document\"");
  // document_named throws unless the document is open, so find() gives no nullptr here.
  app.bring_to_front(app.find(document_named(app, *reference)));
  return {};
}

json::Object picture(Application& app, const json::Value& command) {
  check_members(command, {"document"});
  const json::Value* reference = command.find("document");
  if (!reference && !app.active()) throw HostError("no document is open");
  return {
      {"svg", svg_picture(reference ? *app.find(document_named(app, *reference)) : *app.active())}};
}

json::Object fail_next_script(Application& app, const json::Value& command) {
  check_members(command, {"error"});
  const json::Value* error = command.find("error");
  if (!error || !error->is_string()) throw HostError("fail_next_script needs \"error\", a text");
  app.faults.fail_next_script = error->as_string();
  return {};
}

// Takes the whole text of an integer or nothing: "12" gives 12, while "-1" and a number beyond 64
// bits fail in from_chars and fall through to the throw.
std::uint64_t whole_calls(const json::Value& value) {
  std::uint64_t calls = 0;
  if (value.is_integer()) {
    const std::string& digits = value.as_integer().digits;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), calls);
    if (error == std::errc() && end == digits.data() + digits.size()) return calls;
  }
  throw HostError("\"calls\" must be a whole number from 0");
}

// From 0 up to a day.
std::chrono::steady_clock::duration span_of(const json::Value& value) {
  constexpr double kLongest = 24 * 60 * 60;
  // A value that is no number leaves this -1, which the range check below refuses.
  double seconds = -1;
  if (value.is_number()) seconds = value.as_number();
  // An integer is held as its digits, so it needs its own conversion. One too long for a double
  // becomes infinity and fails the upper limit.
  if (value.is_integer()) seconds = std::strtod(value.as_integer().digits.c_str(), nullptr);
  // Written so that NaN fails too.
  if (!(seconds >= 0 && seconds <= kLongest))
    throw HostError("\"seconds\" must be a number from 0 to 86400");
  // The cast is within range because of the limit above: a day is 8.64e13 nanoseconds, which fits
  // in 64 bits.
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(seconds));
}

// Replies with how many calls the spell it replaces refused.
json::Object busy(Application& app, const json::Value& command) {
  check_members(command, {"seconds", "calls"});
  const json::Value* seconds = command.find("seconds");
  const json::Value* calls = command.find("calls");
  if ((seconds == nullptr) == (calls == nullptr)) {
    throw HostError("busy takes either \"seconds\" or \"calls\"");
  }
  // Read before the new spell starts, since the count is of refusals in the latest spell. A bad
  // value throws before for_span or for_calls is reached, which leaves the old spell running.
  const std::uint64_t refused = app.busy.refused();
  if (seconds) {
    app.busy.for_span(span_of(*seconds));
  } else {
    app.busy.for_calls(whole_calls(*calls));
  }
  return {{"rejected", static_cast<std::int64_t>(refused)}};
}

// Runs a script in the host's engine as a user's script would: what it
// leaves in the engine stays for every later script. Counts no accesses.
json::Object run_script(ScriptEngine& engine, const json::Value& command) {
  check_members(command, {"script"});
  const json::Value* script = command.find("script");
  if (!script || !script->is_string()) throw HostError("run_script needs \"script\", a text");
  ScriptOutcome outcome = engine.run(script->as_string());
  // For a script that failed, the outcome's text is the error, and it becomes the error of the
  // reply.
  if (!outcome.succeeded) throw HostError(outcome.text);
  return {{"result", std::move(outcome.text)}};
}

// Replies with the version it replaces.
json::Object set_version(Application& app, const json::Value& command) {
  check_members(command, {"version"});
  const json::Value* version = command.find("version");
  if (!version || !version->is_string() || version->as_string().empty()) {
    throw HostError("set_version needs \"version\", a text that is not empty");
  }
  // The old version is copied into the reply before the next line overwrites it.
  json::Object reply{{"previous", wtf8_from_utf16(app.version)}};
  app.version = utf16_from_utf8(version->as_string());
  return reply;
}

json::Object run(Application& app, ScriptEngine& engine, const json::Value& command,
                 bool& quit_requested) {
  const json::Value* name = command.is_object() ? command.find("command") : nullptr;
  if (!name || !name->is_string()) throw HostError("a command is an object with \"command\"");
  const std::string& verb = name->as_string();
  if (verb == "open") return open(app, command);
  if (verb == "close") return close(app, command);
  if (verb == "activate") return activate(app, command);
  if (verb == "picture") return picture(app, command);
  if (verb == "fail_next_script") return fail_next_script(app, command);
  if (verb == "busy") return busy(app, command);
  if (verb == "run_script") return run_script(engine, command);
  if (verb == "set_version") return set_version(app, command);
  // The commands without members of their own share the check below. A new one has to be named in
  // this condition as well as handled further down, or it is refused as unknown.
  if (verb != "snapshot" && verb != "exit_in_next_script" && verb != "quit" &&
      verb != "misname_documents") {
    throw HostError("unknown command \"" + verb + "\"");
  }
  // Comes before the flags are set, so a quit with a stray member is refused and does not quit.
  check_members(command, {});
  if (verb == "snapshot") return {{"snapshot", snapshot(app)}};
  if (verb == "exit_in_next_script") app.faults.exit_in_next_script = true;
  if (verb == "misname_documents") app.faults.misname_documents = true;
  if (verb == "quit") quit_requested = true;
  return {};
}

// `error` can quote text from the command or from a script, which the writer may refuse. The
// fallback is a finished literal, so that an unwritable message still gets a well-formed reply.
std::string failure(const std::string& error) {
  try {
    return json::write(json::Object{{"ok", false}, {"error", error}});
  } catch (const json::WriteError&) {
    return R"({"ok": false, "error": "the failure's text is not valid text"})";
  }
}

}  // namespace

std::string handle_control(Application& app, ScriptEngine& engine, std::string_view command_line,
                           bool& quit_requested) {
  try {
    json::Object reply = run(app, engine, json::parse(command_line), quit_requested);
    reply.insert(reply.begin(), {"ok", true});
    return json::write(reply);
  } catch (const json::ParseError& e) {
    // Only a line that cannot be parsed gets this prefix; other exceptions are passed on in their
    // own words.
    return failure(std::string("the command is not JSON: ") + e.what());
  } catch (const std::exception& e) {
    return failure(e.what());
  }
}

}  // namespace standin
