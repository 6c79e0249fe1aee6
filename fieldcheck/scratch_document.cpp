/*
 * Makes the documents the check works in, reads frames back and closes the documents unsaved, all
 * by scripts sent through the host. A document is known only by the name the host gave it when it
 * was added: closing looks that name up among the open ones. Adding and filling are separate
 * calls, so a failure while filling still closes what was added. The scripts that fill and read
 * work on the active document, so no other may be activated in between. The frame names and texts
 * written here are the ones the probes and checks look up.
 */
#include "scratch_document.h"

#include <utility>

namespace fieldcheck {
namespace {

// A new document, which becomes the active one; returns its name.
constexpr std::string_view kAdd = "return encode(app.documents.add().name);";

// Fills the new document with what the sidecar is checked against. Frames are made before
// their layer is hidden or locked: the host adds nothing to such a layer.
// Groups are made where the host has them; what happened is reported.
constexpr std::string_view kMake = R"js(
var doc = app.activeDocument;
var y = 760;
function point(layer, name, text) {
  var frame = layer.textFrames.pointText([40, y]);
  y -= 24;
  frame.contents = text;
  if (name !== "") frame.name = name;
  return frame;
}
var words = doc.layers[0];
words.name = "Words";
point(words, "Ti\u00eau \u0111\u1ec1", "H\u1ed9i ch\u1ee3 s\u00e1ch m\u00f9a thu");
point(words, "Lines", "one\rtwo\u0003three");
point(words, "Leaf", "L\u00e1 \ud83c\udf42 r\u01a1i");
point(words, "Twin", "twin one");
point(words, "Twin", "twin two");
point(words, "", "R\u1ea5t vui \u0111\u01b0\u01a1c g\u1eb7p b\u1ea1n");
point(words, "Fox", "The quick brown fox");
point(words, "Hidden frame", "hidden frame").hidden = true;
point(words, "Locked frame", "locked frame").locked = true;
// Two area frames, the first small, threaded into one story.
function threaded(names, texts, firstWidth) {
  var first = words.textFrames.areaText(words.pathItems.rectangle(y, 40, firstWidth, 30));
  var second = words.textFrames.areaText(words.pathItems.rectangle(y - 40, 40, 300, 80));
  y -= 130;
  first.name = names[0];
  second.name = names[1];
  first.contents = texts[0];
  second.contents = texts[1];
  first.nextFrame = second;
}
threaded(["Thread A", "Thread B"],
         ["The first part of a story threaded through two area frames, ",
          "and the second part of it."], 90);
// A story of its own for the probe of threaded text: the edits it makes stay
// out of the sidecar's checks.
threaded(["Flow A", "Flow B"], ["The start of a story, ", "whose second frame follows."], 120);
point(words, "Mixed styles", "\u0111\u01b0\u01a1c");
point(words, "Styled word", "\u0111\u01b0\u01a1c");
point(words, "Line ends", "ab");
var hiddenLayer = doc.layers.add();
hiddenLayer.name = "Hidden layer";
point(hiddenLayer, "On hidden layer", "hidden layer");
var sublayer = hiddenLayer.layers.add();
sublayer.name = "Visible sublayer";
point(sublayer, "On sublayer", "visible sublayer of a hidden layer");
hiddenLayer.visible = false;
var lockedLayer = doc.layers.add();
lockedLayer.name = "Locked layer";
point(lockedLayer, "On locked layer", "locked layer");
var lockedSublayer = lockedLayer.layers.add();
lockedSublayer.name = "Sublayer of a locked layer";
point(lockedSublayer, "In locked sublayer", "in a sublayer of a locked layer");
var groupOnLocked = "made";
try {
  var lockedGroup = lockedLayer.groupItems.add();
  lockedGroup.name = "Group on a locked layer";
  point(lockedLayer, "In group on locked layer", "in a group on a locked layer")
      .move(lockedGroup, ElementPlacement.PLACEATEND);
} catch (e) {
  groupOnLocked = "failed: " + e;
}
lockedLayer.locked = true;
var groups;
if (words.groupItems === undefined) {
  groups = "this host has no groupItems";
} else {
  try {
    var kinds = ["Grouped", "Hidden group", "Locked group"];
    for (var g = 0; g < kinds.length; g++) {
      var group = words.groupItems.add();
      group.name = kinds[g];
      point(words, "In " + kinds[g], "in " + kinds[g]).move(group, ElementPlacement.PLACEATEND);
      if (g === 1) group.hidden = true;
      if (g === 2) group.locked = true;
    }
    groups = "made";
  } catch (e) {
    groups = "failed: " + e;
  }
}
return encode({name: doc.name, groups: groups, group_on_a_locked_layer: groupOnLocked});
)js";

// Each row has eight values in a fixed order, which read_frames() takes by position, so the two
// must be changed together. Reading the layer's name or the parent's type may throw; the frame
// then keeps an empty text there instead of failing the whole reading.
constexpr std::string_view kRead = R"js(
var frames = app.activeDocument.textFrames;
var out = [];
for (var i = 0; i < frames.length; i++) {
  var f = frames[i];
  var layer = f.layer;
  var layerName = "";
  try { layerName = layer.name; } catch (e) {}
  var parentType = "";
  try { parentType = f.parent.typename; } catch (e) {}
  out.push([f.name, f.contents, f.hidden, f.locked, layerName, layer.visible, layer.locked,
            parentType || ""]);
}
return encode(out);
)js";

std::string text_of(const json::Value* value) {
  // An absent value, or one of another type, counts as empty text, so callers need no case of
  // their own for it.
  return value && value->is_string() ? value->as_string() : std::string();
}

// A new document, which becomes the active one; its name.
std::string add_document(Host& host) {
  const json::Value name = host.run_json(kAdd);
  // The name is the only handle for closing the document later, so an empty one is refused here.
  if (!name.is_string() || name.as_string().empty()) {
    throw automation::Error("the new document has no name");
  }
  return name.as_string();
}

// Closes the first open document of that name without saving; returns
// whether it found one.
std::string closing_script(std::string_view name) {
  // The loop returns right after closing, because the list has then changed and its indexes no
  // longer hold. The answer true or false tells the caller whether the name was found.
  return "var docs = app.documents;\n"
         "for (var i = 0; i < docs.length; i++) {\n"
         "  if (docs[i].name === " +
         script_text(name) +
         ") { docs[i].close(SaveOptions.DONOTSAVECHANGES); return encode(true); }\n"
         "}\n"
         "return encode(false);";
}

// Closes the scratch document `name`; false when that failed (the reason in
// `error`).
bool close_without_saving(Host& host, const std::string& name, std::string& error) {
  // Exceptions end here as a false result, because destructors call this and must not throw.
  try {
    if (host.run_json(closing_script(name)) == json::Value(true)) return true;
    error = "the scratch document " + name + " was no longer open";
  } catch (const std::exception& e) {
    error = e.what();
  }
  return false;
}

}  // namespace

std::vector<std::string> open_documents(Host& host) {
  const json::Value list = host.run_json(
      "var docs = app.documents; var out = [];\n"
      "for (var i = 0; i < docs.length; i++) out.push(docs[i].name + '|' + docs[i].fullName);\n"
      "return encode(out);");
  std::vector<std::string> names;
  // An answer that is not a list gives an empty result rather than an error.
  if (list.is_array()) {
    for (const json::Value& name : list.as_array()) names.push_back(text_of(&name));
  }
  return names;
}

ScratchDocument::ScratchDocument(Host& host) : host_(host) {
  name_ = add_document(host_);
  try {
    made_ = host_.run_json(kMake);
  } catch (...) {
    // A constructor that throws gets no destructor call, so the half-made document is closed here,
    // by the name already stored. A failure to close is dropped so that the first error is the one
    // passed on.
    std::string ignored;
    close(ignored);
    throw;
  }
}

// Does nothing when close() has already succeeded; after a failed close() it tries once more, with
// nowhere to report the outcome.
ScratchDocument::~ScratchDocument() {
  std::string ignored;
  close(ignored);
}

// Asks the host anew at each call, so the result shows edits made since, while a caller's older
// copy does not.
std::vector<FrameReading> ScratchDocument::read_frames() {
  std::vector<FrameReading> frames;
  const json::Value rows = host_.run_json(kRead);
  for (const json::Value& row : rows.as_array()) {
    const json::Array& v = row.as_array();
    // Anything but true is false, so a layer whose visibility comes back as no boolean is read as
    // not visible.
    const auto flag = [&](std::size_t i) { return v[i].is_bool() && v[i].as_bool(); };
    FrameReading frame;
    frame.name = text_of(&v[0]);
    frame.contents = text_of(&v[1]);
    frame.hidden = flag(2);
    frame.locked = flag(3);
    frame.layer_name = text_of(&v[4]);
    frame.layer_visible = flag(5);
    frame.layer_locked = flag(6);
    frame.parent_type = text_of(&v[7]);
    frames.push_back(std::move(frame));
  }
  return frames;
}

bool ScratchDocument::close(std::string& error) {
  // After a success this leaves the host and `error` alone and returns true again.
  if (!closed_) closed_ = close_without_saving(host_, name_, error);
  return closed_;
}

CountedScratchDocument::CountedScratchDocument(Host& host, int count) : host_(host) {
  name_ = add_document(host_);
  try {
    fill(count);
  } catch (...) {
    std::string ignored;
    close_without_saving(host_, name_, ignored);
    throw;
  }
}

void CountedScratchDocument::fill(int count) {
  // Puts twenty frames in a row, 30 apart, and each row 3 lower: frame 45 stands at x = 20 + 5 *
  // 30 = 170 and y = 780 - 2 * 3 = 774. The text matters as well: undo_steps() in the sidecar
  // checks compares with 'Frame 0 holds a few words to read.' and edits by positions in it. A
  // count of 0 leaves the document without frames.
  host_.run_json(
      "var layer = app.activeDocument.layers[0];\n"
      "for (var i = 0; i < " +
      std::to_string(count) +
      "; i++) {\n"
      "  var f = layer.textFrames.pointText([20 + (i % 20) * 30, 780 - Math.floor(i / 20) * 3]);\n"
      "  f.contents = 'Frame ' + i + ' holds a few words to read.';\n"
      "}\n"
      "return encode(true);");
}

CountedScratchDocument::~CountedScratchDocument() {
  std::string ignored;
  close_without_saving(host_, name_, ignored);
}

}  // namespace fieldcheck
