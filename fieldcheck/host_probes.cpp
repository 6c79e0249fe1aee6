/*
 * Runs short scripts in the host and records what each one answers, or the error it met, as a fact
 * in the report. A table of scripts comes first, each put behind the shared helpers that find and
 * narrow frames; then come probes written in C++ of groups, globals, result kinds and the debugger
 * argument. Some answers are kept, because the last fact sums them up, reading the table's answers
 * by position. The probes edit, lock and select frames of the active document, so the scratch
 * document must be active throughout, and its frame names must match those the scripts look up.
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

// Parses, then throws on its second line after the first has run; kBroken below cannot be parsed,
// so none of it runs. The two let the probes tell a runtime error from a syntax error.
constexpr std::string_view kThrowing = "var x = 1;\nthrow new Error('planted by the field check');";
constexpr std::string_view kBroken = "var x = ;";

// Finds a frame of the scratch document by name; narrows a frame's whole
// range to `start` up to `end` of its own text, through start and end where
// the host has them, else through characters and length.
constexpr std::string_view kByName = R"js(
var doc = app.activeDocument;
function byName(name) {
  var frames = doc.textFrames;
  for (var i = 0; i < frames.length; i++) if (frames[i].name === name) return frames[i];
  return null;
}
function narrow(range, start, end) {
  if (typeof range.start !== "number") {
    var first = range.characters[start];
    first.length = end - start;
    return first;
  }
  var base = range.start;
  range.start = base + start;
  range.end = base + end;
  return range;
}
)js";

// A probe's script and what it tells.
struct Probe {
  std::string_view name;
  // The body of a script: it hands its answer back through `return encode(...)` and may use doc,
  // byName and narrow, because kByName is put before it.
  std::string_view script;
};

// The order counts: run() keeps the answers at the same positions and later reads, for instance,
// seen[3] for the threaded story and seen[11] for the LF. A probe put in the middle shifts those
// after it, so a new one belongs at the end unless the indexes are changed too. Later probes also
// meet the document as earlier ones left it, such as the longer text in "Flow A".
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
     "var reading = typeof r.start !== 'number' ? 'not measured: ranges have no start'\n"
     "    : r.start === 0 ? 'frame-relative'\n"
     "    : r.start === first.contents.length ? 'story-relative' : 'other';\n"
     "return encode({textRange_start: r.start, textRange_end: r.end,\n"
     "        characterOffset: r.characterOffset, frame_length: second.contents.length,\n"
     "        first_frame_length: first.contents.length, reading: reading});"},
    {"path of the unsaved scratch document",
     "return encode({type: typeof doc.path, text: String(doc.path), fullName: "
     "String(doc.fullName)});"},
    {"text cursor in a frame: what selection reads",
     "var r = narrow(byName('Fox').textRange, 2, 2); r.select(false);\n"
     "var s = doc.selection;\n"
     "return encode({typename: s.typename, is_array: s instanceof Array, length: s.length});"},
    {"where an edit of a threaded story's second frame lands after an edit lengthened the first",
     R"js(
var a = byName("Flow A"), b = byName("Flow B");
var before = [a.contents, b.contents];
var word = before[1].indexOf("second");
narrow(a.textRange, 0, 3).contents = "The very";
var between = [a.contents, b.contents];
narrow(b.textRange, word, word + 6).contents = "2nd";
return encode({before: before, after_the_first_frames_edit: between,
               after_replacing_second_where_it_stood: [a.contents, b.contents],
               reading: between[1] === before[1] ? "stays in its frame" : "re-flows"});
)js"},
    {"positions outside a frame's text: past its end, negative, with a fraction",
     R"js(
var first = byName("Thread A"), second = byName("Thread B");
// Where ranges have no start, only a length past the end can be tried.
function tried(frame, move) {
  var r = frame.textRange, base = r.start;
  if (typeof base !== "number" && move.length > 1) return "not tried: ranges have no start";
  try {
    move(r, base);
    return {taken: true, start: r.start - base, end: r.end - base, length: r.length,
            contents: r.contents};
  } catch (e) {
    return {taken: false, error: String(e)};
  }
}
var length = first.contents.length;
var seen = {first_frame_length: length,
            past_the_first_frames_end: tried(first, function (r) { r.length = length + 3; }),
            before_the_second_frames_start: tried(second, function (r, b) { r.start = b - 2; }),
            with_a_fraction: tried(first, function (r, b) { r.start = b + 1.5; })};
var past = seen.past_the_first_frames_end;
seen.reading = !past.taken ? "refused" :
    past.contents.length > length ? "clamped to the story" : "clamped to the frame";
return encode(seen);
)js"},
    {"text ranges: the type of start and end, and writing a member they lack",
     R"js(
var r = byName("Fox").textRange;
var seen = {start: typeof r.start, end: typeof r.end, length: typeof r.length,
            characters: typeof r.characters};
try {
  r.fieldCheckMember = 1;
  seen.writing_a_member_it_lacks = "taken; reads back " + String(r.fieldCheckMember);
} catch (e) {
  seen.writing_a_member_it_lacks = "throws: " + e;
}
return encode(seen);
)js"},
    {"selecting and changing what is on a locked layer: in its sublayer, in a group on it",
     R"js(
var layers = doc.layers, locked = null;
for (var i = 0; i < layers.length; i++) if (layers[i].name === "Locked layer") locked = layers[i];
locked.locked = true;
var out = {};
var names = ["In locked sublayer", "In group on locked layer"];
for (var n = 0; n < names.length; n++) {
  var f = byName(names[n]);
  if (f === null) { out[names[n]] = "not made"; continue; }
  var seen = {};
  try { narrow(f.textRange, 0, 1).select(false); seen.select = "ok"; }
  catch (e) { seen.select = "failed: " + e; }
  try { f.contents = f.contents + "!"; seen.set_text = "ok"; }
  catch (e) { seen.set_text = "failed: " + e; }
  try { f.locked = true; f.locked = false; seen.lock_the_frame = "ok"; }
  catch (e) { seen.lock_the_frame = "failed: " + e; }
  try { f.parent.locked = true; f.parent.locked = false; seen.lock_its_parent = "ok"; }
  catch (e) { seen.lock_its_parent = "failed: " + e; }
  out[names[n]] = seen;
}
out.reading = out["In locked sublayer"].set_text === "ok" ? "can be changed" :
    "cannot be changed";
return encode(out);
)js"},
    {"the character styles of a word whose whole text is assigned anew, its first letter styled",
     R"js(
if (doc.characterStyles === undefined) return encode("this host has no characterStyles");
var f = byName("Styled word");
doc.characterStyles.add("Field check, first letter").applyTo(f.textRange.characters[0]);
f.textRange.contents = "\u0111\u01b0\u1ee3c";
var letters = f.textRange.characters, styles = [];
for (var i = 0; i < letters.length; i++) styles.push(letters[i].characterStyles[0].name);
return encode({contents: f.contents, styles: styles});
)js"},
    {"an LF written into a frame's text, read back",
     R"js(
var f = byName("Line ends");
narrow(f.textRange, 1, 1).contents = "\n";
var text = f.contents, codes = [];
for (var i = 0; i < text.length; i++) codes.push(text.charCodeAt(i));
return encode({written: "a\nb", read_back: text, codes: codes,
               reading: text === "a\rb" ? "as CR" : text === "a\nb" ? "as LF" : "other"});
)js"},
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

// Names the type the automation value holds, so that the report can tell an empty result from a
// false or a zero. Text alone is given back with its content, under the key "text".
json::Value kind_of(const automation::Value& value) {
  return std::visit(
      [](const auto& held) -> json::Value {
        using Held = std::decay_t<decltype(held)>;
        // std::visit builds the lambda once for each alternative, and `if constexpr` keeps only
        // the branch that fits: for a double the test for bool is dropped and "number" is
        // returned. An alternative with no test of its own ends at "object".
        if constexpr (std::is_same_v<Held, std::monostate>) return "empty";
        if constexpr (std::is_same_v<Held, bool>) return "boolean";
        if constexpr (std::is_same_v<Held, double>) return "number";
        if constexpr (std::is_same_v<Held, std::string>) return json::object_of("text", held);
        return "object";
      },
      value);
}

// Every probe goes through fact(), which turns an exception into a recorded answer, so one failing
// probe does not keep the next from running.
class Probes {
 public:
  Probes(Report& report, Host& host) : report_(report), host_(host) {}

  // Goes from the table to the C++ probes and ends with the summary, which needs the answers of
  // both. The summary must also follow the calls with the never-debug mode, since
  // never_debug_taken() may ask what the seam learnt from them.
  void run() {
    std::vector<json::Value> seen;
    for (const Probe& probe : kProbes) {
      seen.push_back(fact(probe.name, [&] {
        return host_.run_json(std::string(kByName) + std::string(probe.script));
      }));
    }
    // Answers with a plain string where the host has no groupItems, else with an object of
    // readings per frame. The summary tells the two apart by that type alone.
    const json::Value groups = fact("frames in a hidden and in a locked group", [&] {
      return host_.run_json(std::string(kByName) +
                            "if (doc.groupItems === undefined) return encode('no "
                            "groups in this host'); else {" +
                            std::string(kGroups) + "}");
    });
    // Three separate calls, since the question is what survives between them. The first assigns
    // without `var`, which in JavaScript makes a global even inside a function.
    const json::Value globals = fact("whether a global set by one call is seen by the next", [&] {
      host_.run("fieldCheckGlobal = 42; 'set'");
      // `typeof` gives "undefined" for a name that does not exist, where reading the name itself
      // would throw.
      const std::string seen = host_.run("typeof fieldCheckGlobal");
      // Clears the global so that it does not stay behind in the host; the try keeps a failing
      // delete from failing the probe, and 'cleared' gives the call a text result.
      host_.run("try { delete fieldCheckGlobal; } catch (e) {} 'cleared'");
      return json::object_of("typeof_in_next_call", seen, "persistent", seen != "undefined");
    });
    fact("kind of DoJavaScript's result for each completion value", [&] {
      json::Object kinds;
      // The script is also the key, so the fact reads as pairs such as "1.5" and the type that
      // came back for it.
      for (const char* script : {"1", "1.5", "true", "'text'", "null", "undefined", "[1, 2]"}) {
        kinds.emplace_back(script, kind_of(host_.call_do_javascript({std::string(script)})));
      }
      return json::Value(std::move(kinds));
    });
    // Gives an error back as data, because one fact makes several calls and most of them run a
    // script that cannot succeed: an exception leaving here would end the fact at the first.
    const auto failure = [&](std::vector<automation::Value> args) -> json::Value {
      try {
        return json::object_of("result", kind_of(host_.call_do_javascript(std::move(args))));
      } catch (const std::exception& e) {
        return json::object_of("error", e.what());
      }
    };
    // Both failing scripts run with the script text alone and again with three arguments. The
    // std::monostate fills the second place so that the mode lands in the third. The plain `1 + 1`
    // is the control: if it fails too, the arguments were refused and not the script.
    fact("a throwing script and a syntax error, with the never-debug mode and without", [&] {
      const std::string throwing(kThrowing), broken(kBroken);
      return json::object_of(
          "throwing", failure({throwing}), "throwing_never_debug",
          failure({throwing, std::monostate{}, kNeverStartDebugger}), "syntax_error",
          failure({broken}), "syntax_error_never_debug",
          failure({broken, std::monostate{}, kNeverStartDebugger}), "plain_script_never_debug",
          failure({std::string("1 + 1"), std::monostate{}, kNeverStartDebugger}));
    });
    // Repeats those calls on the application object itself, past the seam, where a refused
    // argument shows as an HRESULT and is not covered by a second try.
    const json::Value raw =
        fact("DoJavaScript as COM gives it back: HRESULT, EXCEPINFO, VARIANT type", [&] {
          json::Object outcomes;
          // The names become keys of the result, and never_debug_taken() looks up "a plain script,
          // never debug"; that name has to be changed in both places or the lookup finds nothing.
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
            "DoJavaScript with the never-debug mode", never_debug_taken(raw) ? "taken" : "refused",
            "threaded text after an edit", member(seen[6], "reading"),
            "positions outside a frame's text", member(seen[7], "reading"), "text ranges' start",
            member(seen[8], "start") == json::Value("number") ? "present" : "absent",
            "what is on a locked layer", member(seen[9], "reading"), "an LF in new text",
            member(seen[11], "reading")));
  }

  // What COM says where there is COM. Elsewhere, what the seam remembers:
  // it makes a call refused for its count again with the script alone, and
  // hides the refusal.
  bool never_debug_taken(const json::Value& raw) const {
    const json::Value plain = member(raw, "a plain script, never debug");
    if (const json::Value* hresult = plain.find("hresult")) {
      return *hresult == json::Value("0x00000000");
    }
    // Rests on the never-debug calls made earlier through the seam; asked before them, it would
    // have nothing to go by.
    return !host_.application().takes_first_argument_only("DoJavaScript");
  }

 private:
  static json::Value member(const json::Value& value, std::string_view name) {
    // A missing member becomes a null value, so the summary can still be written when a probe met
    // an error: asking {"error": ...} for "reading" gives null.
    const json::Value* found = value.find(name);
    return found ? *found : json::Value();
  }

  // Records what `probe` returns, or the error it met, and returns it.
  template <typename Body>
  json::Value fact(std::string_view name, Body probe) {
    json::Value value;
    try {
      value = probe();
    } catch (const std::exception& e) {
      value = json::object_of("error", e.what());
    }
    // The report gets a copy, since the same value is returned for the summary; moving it would
    // hand the caller an emptied one.
    report_.fact(kPart, name, value);
    return value;
  }

  // Both are borrowed: probe_host() makes the object and runs it in one expression, so it does not
  // outlive its arguments.
  Report& report_;
  Host& host_;
};

}  // namespace

void probe_host(Report& report, Host& host) { Probes(report, host).run(); }

}  // namespace fieldcheck
