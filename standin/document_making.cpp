/*
 * Carries out the script calls that create documents, layers, frames, rectangles and groups, and
 * those that close a document, move a frame or thread frames into one story. A call arrives
 * through the member tables at the end: the Kind of its Binding picks a table, and the entry's
 * function checks the arguments, changes the Document and hands back a Binding with the index of
 * what it made. Indexes tie the items together, so layers, frames, stories and groups are only
 * appended here; stacking order lives in separate lists such as top_layers and text_frames.
 * Arguments are checked before the first change, so a refused call leaves the document as it was.
 */
#include "document_making.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "member_helpers.h"

namespace standin {
namespace {

// Calls front() without a test, so the document must have at least one top layer; add_document()
// gives its documents one.
std::size_t first_layer(const Document& document) { return document.top_layers.front(); }

// --- making ------------------------------------------------------------------

ScriptValue add_document(ScriptWorld& world, const Binding&, std::span<const Incoming>) {
  // Built as a local and moved into the application only when complete, so that open() receives a
  // document that already has its name, its layer and its readings.
  Document document;
  document.name = u"Untitled-";
  // The counter is raised before it is read: standing at 2, it gives "Untitled-3". The digits go
  // over one by one because a std::string cannot be appended to a UTF-16 string, and digits have
  // the same value in both.
  for (const char c : std::to_string(++world.app.documents_made)) document.name += c;
  // Unsaved: its full name is its name, and it has no folder yet.
  document.full_name = document.name;
  document.path_kind = PathKind::text;
  document.layers.push_back(Layer{"", u"Layer 1", true, true, false, std::nullopt, {}});
  // The list holds indexes into document.layers, so 0 is the layer pushed just above.
  document.top_layers.push_back(0);
  // The readings are the host's: a new document plays them as the open ones do.
  if (const Document* active = world.app.active()) document.readings = active->readings;
  // The readings must be copied before this call, since it changes which document is active. The
  // local is moved from here, so the Binding below is built from active(), which has to be the new
  // document by then.
  world.app.open(std::move(document));
  return object(Kind::document, *world.app.active());
}

ScriptValue close_document(ScriptWorld& world, const Binding& b, std::span<const Incoming> args) {
  // Closing a changed document any other way would ask the user.
  const bool without_saving = !args.empty() && args[0].type == Incoming::Type::number &&
                              args[0].number == 2;  // SaveOptions.DONOTSAVECHANGES
  // A missing argument, one that is not a number, and the other two options (1 and 3) all end
  // here, with the document still open.
  if (!without_saving) fail("close takes SaveOptions.DONOTSAVECHANGES here");
  world.app.close(world.app.id_of(&doc(b)));
  return Undefined{};
}

ScriptValue add_layer(ScriptWorld&, const Binding& b, std::span<const Incoming>) {
  Document& document = doc(b);
  // Taken before the push, the old size is the index the new layer will have. The name counts all
  // layers, nested ones too: with 3 in the document the index is 3 and the name "Layer 4".
  const std::size_t index = document.layers.size();
  Layer layer;
  layer.name = u"Layer ";
  for (const char c : std::to_string(index + 1)) layer.name += c;
  // A new layer goes on top of its siblings, as it does in the real host.
  if (b.kind == Kind::sublayers) {
    layer.parent = b.index;
    document.layers.push_back(std::move(layer));
    // The reference is taken only after the push_back above: growing document.layers may move its
    // elements, and a reference to the parent's list taken earlier would then dangle.
    auto& siblings = document.layers[b.index].sublayers;
    siblings.insert(siblings.begin(), index);
  } else {
    document.layers.push_back(std::move(layer));
    // The layer itself sits at the end of document.layers; being on top is expressed by its index
    // standing first here. Inserting it into layers at the front instead would shift the index
    // that every frame, group and Binding holds.
    document.top_layers.insert(document.top_layers.begin(), index);
  }
  return object(Kind::layer, document, index);
}

std::size_t layer_of_collection(const Binding& b) {
  // A layer's own textFrames collection carries the layer in b.index. The document's collection
  // does not, so its new frames go to the layer that is on top at the time of the call.
  return b.kind == Kind::layer_text_frames ? b.index : first_layer(doc(b));
}

// A new frame lies above every other: first in the document's textFrames.
ScriptValue add_frame(Document& document, std::size_t layer, std::array<double, 4> bounds) {
  // Frame and story refer to each other by index, and both indexes are read before the pushes.
  // With 5 frames and 4 stories, the new frame gets index 5 and story 4, and that story lists
  // frame 5 alone.
  const std::size_t index = document.frames.size();
  TextFrame frame;
  frame.layer = layer;
  frame.visible_bounds = bounds;
  frame.story = document.stories.size();
  frame.uuid = new_frame_uuid(document);
  document.frames.push_back(std::move(frame));
  // Each new frame starts with a story of its own, even while empty. thread() and neighbour() look
  // a frame up in its story's list and rely on finding it there.
  document.stories.push_back(Story{{index}});
  document.text_frames.insert(document.text_frames.begin(), index);
  return object(Kind::text_frame, document, index);
}

ScriptValue add_point_frame(ScriptWorld&, const Binding& b, std::span<const Incoming>) {
  // The empty braces make all four bounds zero: no position was given.
  return add_frame(doc(b), layer_of_collection(b), {});
}

ScriptValue add_point_text(ScriptWorld&, const Binding& b, std::span<const Incoming> args) {
  // Length and numbers_only are tested before the two numbers are read below, so an empty array or
  // one holding a text fails here.
  if (args.empty() || args[0].type != Incoming::Type::array || args[0].length != 2 ||
      !args[0].numbers_only) {
    fail("pointText takes an anchor: an array of two numbers");
  }
  const double x = args[0].numbers[0], y = args[0].numbers[1];
  // The frame has no text yet, so its box is the anchor point itself: an anchor of [100, 200]
  // gives the bounds 100, 200, 100, 200.
  return add_frame(doc(b), layer_of_collection(b), {x, y, x, y});
}

ScriptValue add_area_text(ScriptWorld& world, const Binding& b, std::span<const Incoming> args) {
  if (args.empty() || !args[0].object || args[0].object->kind != Kind::path_item) {
    fail("areaText takes a path item to hold the text");
  }
  // A path item's index points into world.paths, not into the document. The bounds are passed by
  // value, so the frame keeps its own copy of the rectangle.
  return add_frame(doc(b), layer_of_collection(b), world.paths[args[0].object->index]);
}

ScriptValue add_rectangle(ScriptWorld& world, const Binding& b, std::span<const Incoming> args) {
  double numbers[4];
  for (std::size_t i = 0; i < 4; ++i) {
    // Too few arguments, a value that is not a number, NaN and infinity are all refused; arguments
    // beyond the fourth are ignored.
    if (i >= args.size() || args[i].type != Incoming::Type::number ||
        !std::isfinite(args[i].number)) {
      fail("rectangle takes top, left, width and height");
    }
    numbers[i] = args[i].number;
  }
  const double top = numbers[0], left = numbers[1];
  // Scripts pass top first, but bounds are stored as left, top, right, bottom, with y growing
  // upwards. Top 700, left 50, width 200 and height 100 become 50, 700, 250, 600.
  world.paths.push_back({left, top, left + numbers[2], top - numbers[3]});
  return object(Kind::path_item, doc(b), world.paths.size() - 1);
}

// A new group on the layer, above everything on it.
ScriptValue add_group(ScriptWorld&, const Binding& b, std::span<const Incoming>) {
  Group group;
  // b.index is a layer here: both groupItems getters put one into the Binding, the document's
  // getter its first layer. No parent is set, so the group stands directly on the layer.
  group.layer = b.index;
  doc(b).groups.push_back(std::move(group));
  return object(Kind::group, doc(b), doc(b).groups.size() - 1);
}

// move(relativeObject, insertionLocation): into a group or onto a layer.
// Where among its new siblings it lands does not matter to the stand-in.
ScriptValue move_frame(ScriptWorld&, const Binding& b, std::span<const Incoming> args) {
  // Indexes mean something only within one document, so a target from another document is refused.
  // The second argument must be a number, but which number it is has no effect.
  if (args.size() != 2 || args[1].type != Incoming::Type::number || !args[0].object ||
      args[0].object->document != b.document ||
      (args[0].object->kind != Kind::group && args[0].object->kind != Kind::layer)) {
    fail("move takes a group or layer of the same document and an ElementPlacement");
  }
  TextFrame& moved = doc(b).frames[b.index];
  const Binding& target = *args[0].object;
  if (target.kind == Kind::group) {
    moved.group = target.index;
    // The frame's layer has to follow its group's, because the lists of frames on a layer and the
    // checks for hidden and locked use frame.layer beside frame.group.
    moved.layer = doc(b).groups[target.index].layer;
  } else {
    // Without this the frame would still count as part of its old group, and its parent would read
    // as that group instead of the layer.
    moved.group.reset();
    moved.layer = target.index;
  }
  return Undefined{};
}

// --- threading ---------------------------------------------------------------

std::vector<std::size_t>& story_frames(Document& document, std::size_t frame) {
  return document.stories[document.frames[frame].story].frames;
}

// Steps through the order of the story, not the stacking order. In a story of frames 4, 7, 9, a
// step of 1 from 7 gives 9; from 9 it gives null, as a step of -1 does from 4.
ScriptValue neighbour(const Binding& b, int step) {
  const auto& frames = story_frames(doc(b), b.index);
  const auto at = std::find(frames.begin(), frames.end(), b.index) - frames.begin();
  // Both operands are signed, so a step back from the first frame gives -1, which the next line
  // catches, rather than a huge unsigned number.
  const auto other = at + step;
  if (other < 0 || other >= static_cast<std::ptrdiff_t>(frames.size())) return nullptr;
  return object(Kind::text_frame, doc(b), frames[static_cast<std::size_t>(other)]);
}

// Threads `after` into the story of `before`, right behind it. The stand-in
// threads only a frame that stands alone; its text joins the story there.
void thread(Document& document, std::size_t before, std::size_t after) {
  // A frame alone in its story passes; one that already shares a story would leave its old
  // neighbours behind. Threading a frame to itself is refused as well.
  if (before == after || story_frames(document, after).size() != 1) {
    fail("only a frame that is not threaded can be threaded here");
  }
  // The emptied story stays in document.stories, since erasing it would shift the story index of
  // other frames.
  story_frames(document, after).clear();
  auto& frames = story_frames(document, before);
  // Each holds its text as it stands: a frame made by a script has no
  // capacity of its own until it is threaded.
  if (frames.back() == before)
    document.frames[before].capacity = document.frames[before].contents.size();
  // Threading B with 3 units behind A with 5 gives them the capacities 3 and 5, so no text moves
  // between them. If A already had a frame behind it, A keeps the capacity it has.
  document.frames[after].capacity = document.frames[after].contents.size();
  // B goes directly behind A, not at the end: threading 8 behind 4 in a story of 4, 7 gives 4, 8,
  // 7. The line after it completes the link, as list and story index must agree.
  frames.insert(std::find(frames.begin(), frames.end(), before) + 1, after);
  document.frames[after].story = document.frames[before].story;
}

// Gives the index of the frame a script passed. The name is used for the message, so that the
// script's author sees which property refused the value.
std::size_t frame_argument(const Binding& b, const Incoming& value, std::string_view name) {
  if (!value.object || value.object->kind != Kind::text_frame ||
      value.object->document != b.document) {
    fail(std::string(name) + " takes a text frame of the same document");
  }
  return value.object->index;
}

// --- tables ------------------------------------------------------------------

const Member kApplicationMembers[] = {
    {"documents",
     [](ScriptWorld&, const Binding&) -> ScriptValue {
       // This Binding has no document, so code handling Kind::documents must not call doc() on it.
       return Binding{Kind::documents, nullptr, 0};
     },
     nullptr, Method::none},
};

const Member kDocumentMembers[] = {
    {"layers",
     [](ScriptWorld&, const Binding& b) -> ScriptValue {
       return object(Kind::document_layers, doc(b));
     },
     nullptr, Method::none},
    {"pathItems",
     [](ScriptWorld&, const Binding& b) -> ScriptValue {
       // The layer is settled when pathItems is read. A script that keeps the collection and then
       // adds a layer on top still works on the former one, unlike textFrames.add, which looks the
       // layer up when called.
       return object(Kind::path_items, doc(b), first_layer(doc(b)));
     },
     nullptr, Method::none},
    {"groupItems",
     [](ScriptWorld&, const Binding& b) -> ScriptValue {
       return object(Kind::group_items, doc(b), first_layer(doc(b)));
     },
     nullptr, Method::none},
    {.name = "close", .call = close_document},
};

const Member kLayerMembers[] = {
    {"layers",
     [](ScriptWorld&, const Binding& b) -> ScriptValue {
       return object(Kind::sublayers, doc(b), b.index);
     },
     nullptr, Method::none},
    {"textFrames",
     [](ScriptWorld&, const Binding& b) -> ScriptValue {
       return object(Kind::layer_text_frames, doc(b), b.index);
     },
     nullptr, Method::none},
    {"pathItems",
     [](ScriptWorld&, const Binding& b) -> ScriptValue {
       return object(Kind::path_items, doc(b), b.index);
     },
     nullptr, Method::none},
    {"groupItems",
     [](ScriptWorld&, const Binding& b) -> ScriptValue {
       return object(Kind::group_items, doc(b), b.index);
     },
     nullptr, Method::none},
};

const Member kTextFrameMembers[] = {
    {"nextFrame", [](ScriptWorld&, const Binding& b) { return neighbour(b, 1); },
     [](ScriptWorld&, const Binding& b, const Incoming& v) {
       // Assigning nextFrame puts the given frame behind this one. previousFrame below swaps the
       // two, so there it is this frame that must stand alone and that joins the other's story.
       thread(doc(b), b.index, frame_argument(b, v, "nextFrame"));
     },
     Method::none},
    {"previousFrame", [](ScriptWorld&, const Binding& b) { return neighbour(b, -1); },
     [](ScriptWorld&, const Binding& b, const Incoming& v) {
       thread(doc(b), frame_argument(b, v, "previousFrame"), b.index);
     },
     Method::none},
    {.name = "move", .call = move_frame},
};

const Member kDocumentsMembers[] = {{.name = "add", .call = add_document}};
const Member kLayersMembers[] = {{.name = "add", .call = add_layer}};
// Serves the textFrames of a document and of a layer alike; layer_of_collection() tells the two
// apart by their Kind.
const Member kTextFramesMembers[] = {{.name = "add", .call = add_point_frame},
                                     {.name = "pointText", .call = add_point_text},
                                     {.name = "areaText", .call = add_area_text}};
const Member kPathItemsMembers[] = {{.name = "rectangle", .call = add_rectangle}};
const Member kGroupItemsMembers[] = {{.name = "add", .call = add_group}};

// Several of these kinds have a table in object_model.cpp too. find_member() searches that one
// first, so a name present in both would never be reached here.
const MemberTable kTables[] = {
    {Kind::application, kApplicationMembers},
    {Kind::document, kDocumentMembers},
    {Kind::layer, kLayerMembers},
    {Kind::text_frame, kTextFrameMembers},
    {Kind::documents, kDocumentsMembers},
    {Kind::document_layers, kLayersMembers},
    {Kind::sublayers, kLayersMembers},
    {Kind::text_frames, kTextFramesMembers},
    {Kind::layer_text_frames, kTextFramesMembers},
    {Kind::path_items, kPathItemsMembers},
    {Kind::group_items, kGroupItemsMembers},
};

// The numbers are what a script really passes: close_document() compares with the 2 of
// DONOTSAVECHANGES, so the two have to change together.
constexpr std::pair<std::string_view, double> kSaveOptions[] = {
    {"SAVECHANGES", 1}, {"DONOTSAVECHANGES", 2}, {"PROMPTTOSAVECHANGES", 3}};
constexpr std::pair<std::string_view, double> kElementPlacement[] = {{"PLACEATBEGINNING", 1},
                                                                     {"PLACEATEND", 2},
                                                                     {"PLACEBEFORE", 3},
                                                                     {"PLACEAFTER", 4},
                                                                     {"INSIDE", 5}};
const Enumeration kEnumerations[] = {{"SaveOptions", kSaveOptions},
                                     {"ElementPlacement", kElementPlacement}};

}  // namespace

std::span<const MemberTable> making_members() { return kTables; }

std::span<const Enumeration> enumerations() { return kEnumerations; }

}  // namespace standin
