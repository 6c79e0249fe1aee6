/*
 * Answers outside calls on the application and its documents, and runs the scripts that come in
 * through DoJavaScript. A call first passes the busy check, then its object id and member name are
 * resolved, and a script goes on to the argument checks and the engine. Application holds the
 * state shared by calls, scripts and control commands: the open documents, armed faults and access
 * counts. Failures leave as exceptions, with HostBusy and HostArgumentCount kept apart from the
 * general HostError.
 */
#include "host.h"

#include <cstdlib>
#include <optional>
#include <utility>

#include "application.h"
#include "control_channel.h"
#include "document_file.h"
#include "script_runner.h"
#include "text_units.h"

namespace standin {
namespace {

// Member names match without regard to case, as IDispatch names do.
bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Only the letters A to Z are folded, by adding 32 ('A' is 65, 'a' is 97), so the result does
    // not depend on the locale.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

[[noreturn]] void unknown_member(std::string_view owner, std::string_view member) {
  throw HostError("the " + std::string(owner) + " has no member \"" + std::string(member) + "\"");
}

class StandinHost final : public Host {
 public:
  void open(const std::string& file) { app_.open(read_document_file(file)); }

  Value get(ObjectId object, std::string_view property) override {
    refuse_if_busy();
    if (object == kApplication) {
      if (same_name(property, "Version")) return wtf8_from_utf16(app_.version);
      if (!same_name(property, "ActiveDocument")) unknown_member("application", property);
      const Document* active = app_.active();
      if (!active) throw HostError("There is no document open");
      return ObjectRef{app_.id_of(active)};
    }
    const Document& document = document_of(object);
    if (same_name(property, "Name")) {
      // The fault changes the answer only; the document keeps its name, and FullName is not
      // affected.
      return wtf8_from_utf16(document.name) + (app_.faults.misname_documents ? " (misnamed)" : "");
    }
    if (same_name(property, "FullName")) return wtf8_from_utf16(document.full_name);
    unknown_member("document", property);
  }

  Value call(ObjectId object, std::string_view method, std::vector<Value> args) override {
    refuse_if_busy();
    if (object != kApplication) {
      // Called for its exceptions: an unknown or closed document is reported before the complaint
      // about the member. Documents have no methods here, so the call fails either way.
      document_of(object);
      unknown_member("document", method);
    }
    if (!same_name(method, "DoJavaScript")) unknown_member("application", method);
    return do_javascript(args);
  }

  std::string control(std::string_view command_line) override {
    // Does not ask whether the host is busy, so control commands get through while calls are
    // refused. Passing engine() also creates the engine if no script has run yet.
    return handle_control(app_, engine(), command_line, quit_requested_);
  }

  bool quit_requested() const override { return quit_requested_; }

  bool refuses_call() override { return app_.busy.refuses_call(); }

 private:
  // Before anything of the call runs, armed faults included.
  void refuse_if_busy() {
    if (refuses_call()) throw HostBusy("Illustrator is busy and did not run the call");
  }

  const Document& document_of(ObjectId object) const {
    if (const Document* document = app_.find(object)) return *document;
    // Keeps an id that was once valid apart from one that never was, so the caller learns that the
    // document was closed.
    if (app_.handed_out(object)) throw HostError("the document has been closed");
    throw HostError("no object has the id " + std::to_string(object));
  }

  // DoJavaScript(script, arguments, executionMode), the last two optional
  // as in Illustrator's type library; an empty value leaves one out.
  std::string do_javascript(const std::vector<Value>& args) {
    // Comes before the other checks and looks at the count alone, so here even an empty second
    // argument is refused.
    if (args.size() > 1 && takes_the_script_alone()) {
      throw HostArgumentCount("DoJavaScript takes one argument here, the script's text");
    }
    if (args.empty() || args.size() > 3 || !std::holds_alternative<std::string>(args[0])) {
      throw HostError("DoJavaScript takes the script's text and at most two more arguments");
    }
    if (args.size() > 1 && !std::holds_alternative<std::monostate>(args[1])) {
      throw HostError("the stand-in passes no arguments to scripts: leave them out");
    }
    std::optional<double> mode;
    if (args.size() > 2 && !std::holds_alternative<std::monostate>(args[2])) {
      const double* given = std::get_if<double>(&args[2]);
      if (!given || (*given != 1 && *given != 2 && *given != 3)) {
        throw HostError("the execution mode is 1, 2 or 3");
      }
      mode = *given;
    }
    // Set on every call, also to nothing, so that a mode given with one script does not carry over
    // to the next.
    app_.script_mode = mode;
    return run_script(std::get<std::string>(args[0]));
  }

  // One open document with this reading is enough to decide for the whole host, as DoJavaScript
  // belongs to the application.
  bool takes_the_script_alone() const {
    for (const OpenDocument& open : app_.documents()) {
      if (open.document->readings.script_only_do_javascript) return true;
    }
    return false;
  }

  std::string run_script(std::string_view script) {
    // The exchange disarms the fault as it reads it, so exactly one script fails. That script
    // never runs, hence zero for its accesses and no change to the total.
    if (auto failure = std::exchange(app_.faults.fail_next_script, std::nullopt)) {
      app_.accesses.last = 0;
      throw HostError(*failure);
    }
    ScriptOutcome outcome = engine().run(script);
    // Counted before the outcome is judged, so a script that fails still leaves its accesses on
    // record.
    app_.accesses.last = outcome.accesses;
    app_.accesses.total += outcome.accesses;
    // The script has run but its caller never hears back, as when the real
    // host dies while it works.
    if (app_.faults.exit_in_next_script) std::_Exit(EXIT_FAILURE);
    if (!outcome.succeeded) throw HostError(outcome.text);
    return std::move(outcome.text);
  }

  // Made at the first script, then kept for the host's life.
  ScriptEngine& engine() {
    if (!engine_) engine_ = std::make_unique<ScriptEngine>(app_);
    return *engine_;
  }

  Application app_;
  // Declared after app_, and so destroyed before it: the engine is built on app_ and must not
  // outlive it.
  std::unique_ptr<ScriptEngine> engine_;
  bool quit_requested_ = false;
};

}  // namespace

std::unique_ptr<Host> Host::create(const std::vector<std::string>& document_files) {
  // Kept as a StandinHost until the files are open, because open() is not part of Host. If a file
  // throws, the half-filled host is destroyed with the pointer.
  auto host = std::make_unique<StandinHost>();
  for (const std::string& file : document_files) host->open(file);
  return host;
}

}  // namespace standin
