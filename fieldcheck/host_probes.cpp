/*
 * Runs a series of short scripts in the host and records each outcome in the report, then
 * condenses some of the answers into one closing fact. Each probe's body goes through one wrapper
 * that turns an exception into a recorded error and hands the value back, so a failed probe does
 * not stop the later ones. The closing fact reads those returned values by position and by key,
 * which ties it to the order of the probe table and to the names used in the calls. Some probes
 * change the selection, the text of frames or the engine's globals, so they belong in a scratch
 * document.
 */
#include "host_probes.h"

#include <exception>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "raw_call.h"

namespace fieldcheck {
namespace {

constexpr char kPart[] = "host";

// Never debug, whatever the host's settings: DoJavaScript's third argument.
constexpr double kNeverStartDebugger = 1;

// Parses well and fails only when the second statement runs, unlike the next script.
constexpr std::string_view kThrowing = "var x = 1;\nthrow new Error('planted by the field check');";
// Fails while being parsed, so none of it runs.
constexpr std::string_view kBroken = "var x = ;";

// Finds a frame of the scratch document by name.
constexpr std::string_view kByName = R"js(
var doc = app.activeDocument;
function byName(name) {
  var frames = doc.textFrames;
  for (var i = 0; i < frames.length; i++) if (frames[i].name === name) return frames[i];
  return null;
}
)js";

// A probe's script and what it tells.
struct Probe {
  // Serves as the name of the fact in the report.
  std::string_view name;
  // The rest of a function body that begins with kByName, so it can use `doc` and `byName`; it has
  // to return encode(...) for run_json to read.
  std::string_view script;
};

// The order matters: run() takes entries 1 to 4 by index for its closing fact (identity, uuid,
// threaded positions, path). A new probe goes at the end, or those indexes must move with it.
const Probe kProbes[] = {
    {"version", "return encode({version: app.version, name: app.name});"},
    {"identity: === and == between two reads of one frame and of one layer",
     "var a = doc.textFrames[0], b = doc.textFrames[0];\n"
     "return encode({frame_strict: a === b, frame_loose: a == b,\n"
     "        layer_strict: a.layer === b.layer, layer_loose: a.layer == b.layer});"},
    {"uuid of text frames",
     "var f = doc.textFrames[0];\n"
     "return encode({type: typeof f.uuid, value: f.uuid === undefined ? null : String(f.uuid),\n"
     "        same_on_next_read: String(f.uuid) === String(doc.textFrames[0].uuid)});"},
    {"positions in the second frame of a threaded story",
     "var first = byName('Thread A'), second = byName('Thread B'), r = second.textRange;\n"
     "var reading = r.start === 0 ? 'frame-relative'\n"
     "    : r.start === first.contents.length ? 'story-relative' : 'other';\n"
     "return encode({textRange_start: r.start, textRange_end: r.end,\n"
     "        characterOffset: r.characterOffset, frame_length: second.contents.length,\n"
     "        first_frame_length: first.contents.length, reading: reading});"},
    {"path of the unsaved scratch document",
     "return encode({type: typeof doc.path, text: String(doc.path), fullName: "
     "String(doc.fullName)});"},
    {"text cursor in a frame: what selection reads",
     "var r = byName('Fox').textRange; r.start = 2; r.end = 2; r.select(false);\n"
     "var s = doc.selection;\n"
     "return encode({typename: s.typename, is_array: s instanceof Array, length: s.length});"},
};

// Hidden and locked groups: what the frame inside reports, and whether the
// scripts' ways of touching it work.
constexpr std::string_view kGroups = R"js(
var out = {};
var names = ["In Hidden group", "In Locked group"];
for (var i = 0; i < names.length; i++) {
  var f = byName(names[i]);
  if (f === null) continue;
  var seen = {hidden: f.hidden, locked: f.locked, editable: f.editable};
  try { var r = f.textRange; r.start = 0; r.end = 1; r.select(false); seen.select = "ok"; }
  catch (e) { seen.select = "failed: " + e; }
  try { f.contents = f.contents + "!"; seen.set_text = "ok"; }
  catch (e) { seen.set_text = "failed: " + e; }
  out[names[i]] = seen;
}
return encode(out);
)js";

// Names the kind of value the host gave back. Text is the one kind that keeps its content, as an
// object with the key "text"; whatever is not empty, boolean, number or text counts as "object".
json::Value kind_of(const automation::Value& value) {
  return std::visit(
      [](const auto& held) -> json::Value {
        using Held = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<Held, std::monostate>) return "empty";
        if constexpr (std::is_same_v<Held, bool>) return "boolean";
        if constexpr (std::is_same_v<Held, double>) return "number";
        if constexpr (std::is_same_v<Held, std::string>) return json::object_of("text", held);
        return "object";
      },
      value);
}

class Probes {
 public:
  Probes(Report& report, Host& host) : report_(report), host_(host) {}

  // The order of the steps counts twice: `seen` must be filled before the closing fact indexes it,
  // and the never-debug calls must have been made before never_debug_taken asks what they led to.
  void run() {
    std::vector<json::Value> seen;
    for (const Probe& probe : kProbes) {
      seen.push_back(fact(probe.name, [&] {
        return host_.run_json(std::string(kByName) + std::string(probe.script));
      }));
    }
    // A host without groupItems answers with a plain string and one with it answers with an
    // object; the closing fact tells the two apart by is_string(). The script adds "!" to the text
    // of the frames it finds, where the host lets it.
    const json::Value groups = fact("frames in a hidden and in a locked group", [&] {
      return host_.run_json(std::string(kByName) +
                            "if (doc.groupItems === undefined) return encode('no "
                            "groups in this host'); else {" +
                            std::string(kGroups) + "}");
    });
    // Needs separate calls, since the question is what outlives one. `typeof` on a name that does
    // not exist gives "undefined" instead of throwing, so "number" in the second call means that
    // the global was kept. The third call removes it again.
    const json::Value globals = fact("whether a global set by one call is seen by the next", [&] {
      host_.run("fieldCheckGlobal = 42; 'set'");
      const std::string seen = host_.run("typeof fieldCheckGlobal");
      host_.run("try { delete fieldCheckGlobal; } catch (e) {} 'cleared'");
      return json::object_of("typeof_in_next_call", seen, "persistent", seen != "undefined");
    });
    // The scripts go in bare, without run_json's function around them, because the completion
    // value itself is what is being looked at. An exception in one of them replaces the whole
    // table by a single error.
    fact("kind of DoJavaScript's result for each completion value", [&] {
      json::Object kinds;
      for (const char* script : {"1", "1.5", "true", "'text'", "null", "undefined", "[1, 2]"}) {
        kinds.emplace_back(script, kind_of(host_.call_do_javascript({std::string(script)})));
      }
      return json::Value(std::move(kinds));
    });
    // Catches around each single call, so that a script meant to fail becomes an entry of the
    // table and the other entries survive.
    const auto failure = [&](std::vector<automation::Value> args) -> json::Value {
      try {
        return json::object_of("result", kind_of(host_.call_do_javascript(std::move(args))));
      } catch (const std::exception& e) {
        return json::object_of("error", e.what());
      }
    };
    fact("a throwing script and a syntax error, with the never-debug mode and without", [&] {
      const std::string throwing(kThrowing), broken(kBroken);
      // C++ leaves the order in which function arguments are evaluated open, so none of these
      // calls may rely on another having run before it.
      return json::object_of(
          "throwing", failure({throwing}), "throwing_never_debug",
          failure({throwing, std::monostate{}, kNeverStartDebugger}), "syntax_error",
          failure({broken}), "syntax_error_never_debug",
          failure({broken, std::monostate{}, kNeverStartDebugger}), "plain_script_never_debug",
          failure({std::string("1 + 1"), std::monostate{}, kNeverStartDebugger}));
    });
    // Kept for the closing fact: never_debug_taken looks up the entry "a plain script, never
    // debug" by that exact name, so the two texts must change together.
    const json::Value raw =
        fact("DoJavaScript as COM gives it back: HRESULT, EXCEPINFO, VARIANT type", [&] {
          json::Object outcomes;
          const std::pair<const char*, std::vector<automation::Value>> calls[] = {
              {"a number", {std::string("1")}},
              {"a text", {std::string("'text'")}},
              {"undefined", {std::string("undefined")}},
              {"a throwing script", {std::string(kThrowing)}},
              {"a throwing script, never debug",
               {std::string(kThrowing), std::monostate{}, kNeverStartDebugger}},
              {"a syntax error", {std::string(kBroken)}},
              {"a syntax error, never debug",
               {std::string(kBroken), std::monostate{}, kNeverStartDebugger}},
              {"a plain script, never debug",
               {std::string("1 + 1"), std::monostate{}, kNeverStartDebugger}},
          };
          for (const auto& [name, args] : calls) {
            outcomes.emplace_back(name, raw_do_javascript(host_.application(), args));
          }
          return json::Value(std::move(outcomes));
        });
    // The readings the stand-in can play, as this host plays them.
    report_.fact(
        kPart, "readings met",
        json::object_of(
            "identity",
            member(seen[1], "frame_strict") == json::Value(true) ? "one object for every read"
                                                                 : "a new wrapper at every read",
            "uuid", member(seen[2], "type") == json::Value("undefined") ? "absent" : "present",
            "ranges in a threaded story's later frame", member(seen[3], "reading"),
            "path of an unsaved document", member(seen[4], "type"), "globals",
            member(globals, "persistent") == json::Value(true) ? "kept from call to call"
                                                               : "new for every call",
            "groups", groups.is_string() ? groups : json::Value("made"),
            "DoJavaScript with the never-debug mode",
            never_debug_taken(raw) ? "taken" : "refused"));
  }

  // What COM says where there is COM. Elsewhere, what the seam remembers:
  // it makes a call refused for its count again with the script alone, and
  // hides the refusal.
  bool never_debug_taken(const json::Value& raw) const {
    // The plain script is the one to judge by: "1 + 1" has no error of its own, so a failing
    // HRESULT there speaks of the arguments and not of the script.
    const json::Value plain = member(raw, "a plain script, never debug");
    if (const json::Value* hresult = plain.find("hresult")) {
      return *hresult == json::Value("0x00000000");
    }
    // Meaningful only after a call with three arguments has gone through the same application
    // object, which the two facts before it see to.
    return !host_.application().takes_first_argument_only("DoJavaScript");
  }

 private:
  // Gives an empty value for a missing key, so that the closing fact can still be put together
  // when a probe left only an "error" entry.
  static json::Value member(const json::Value& value, std::string_view name) {
    const json::Value* found = value.find(name);
    return found ? *found : json::Value();
  }

  // Records what `probe` returns, or the error it met, and returns it.
  template <typename Body>
  json::Value fact(std::string_view name, Body probe) {
    // Recorded and returned are the same value, so a caller may receive {"error": ...} where it
    // expects the probe's own keys. Only exceptions derived from std::exception are held here.
    json::Value value;
    try {
      value = probe();
    } catch (const std::exception& e) {
      value = json::object_of("error", e.what());
    }
    report_.fact(kPart, name, value);
    return value;
  }

  // Both are borrowed and must outlive this object, which probe_host keeps just for the length of
  // one call.
  Report& report_;
  Host& host_;
};

}  // namespace

void probe_host(Report& report, Host& host) { Probes(report, host).run(); }

}  // namespace fieldcheck
