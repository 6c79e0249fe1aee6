#include "document_making.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace standin {
namespace {

[[noreturn]] void fail(const std::string& message) { throw HostError(message); }

Document& doc(const Binding& b) { return *b.document; }

Binding object(Kind kind, Document& document, std::size_t index = 0) {
  return Binding{kind, &document, index};
}

// The frames a layer's textFrames lists: those on the layer, in the
// document's order.
std::vector<std::size_t> frames_on_layer(const Document& document, std::size_t layer) {
  std::vector<std::size_t> frames;
  for (const std::size_t f : document.text_frames) {
    if (document.frames[f].layer == layer) frames.push_back(f);
  }
  return frames;
}

// The groups a layer's groupItems lists: those standing on the layer itself.
std::vector<std::size_t> groups_on_layer(const Document& document, std::size_t layer) {
  std::vector<std::size_t> groups;
  for (std::size_t g = 0; g < document.groups.size(); ++g) {
    if (document.groups[g].layer == layer && !document.groups[g].parent) groups.push_back(g);
  }
  return groups;
}

const std::vector<std::size_t>& layer_list(const Binding& b) {
  return b.kind == Kind::document_layers ? doc(b).top_layers : doc(b).layers[b.index].sublayers;
}

double collection_length(ScriptWorld& world, const Binding& b) {
  switch (b.kind) {
    case Kind::documents:
      return static_cast<double>(world.app.documents().size());
    case Kind::document_layers:
    case Kind::sublayers:
      return static_cast<double>(layer_list(b).size());
    case Kind::layer_text_frames:
      return static_cast<double>(frames_on_layer(doc(b), b.index).size());
    case Kind::group_items:
      return static_cast<double>(groups_on_layer(doc(b), b.index).size());
    default:
      return 0;
  }
}

std::size_t first_layer(const Document& document) { return document.top_layers.front(); }

// --- making ------------------------------------------------------------------

ScriptValue add_document(ScriptWorld& world, const Binding&, std::span<const Incoming>) {
  Document document;
  document.name = u"Untitled-";
  for (const char c : std::to_string(++world.app.documents_made)) document.name += c;
  // Unsaved: its full name is its name, and it has no folder yet.
  document.full_name = document.name;
  document.path_kind = PathKind::text;
  document.layers.push_back(Layer{"", u"Layer 1", true, true, false, std::nullopt, {}});
  document.top_layers.push_back(0);
  // The readings are the host's: a new document plays them as the open ones do.
  if (const Document* active = world.app.active()) document.readings = active->readings;
  world.app.open(std::move(document));
  return object(Kind::document, *world.app.active());
}

ScriptValue close_document(ScriptWorld& world, const Binding& b, std::span<const Incoming> args) {
  // Closing a changed document any other way would ask the user.
  const bool without_saving = !args.empty() && args[0].type == Incoming::Type::number &&
                              args[0].number == 2;  // SaveOptions.DONOTSAVECHANGES
  if (!without_saving) fail("close takes SaveOptions.DONOTSAVECHANGES here");
  world.app.close(world.app.id_of(&doc(b)));
  return Undefined{};
}

ScriptValue add_layer(ScriptWorld&, const Binding& b, std::span<const Incoming>) {
  Document& document = doc(b);
  const std::size_t index = document.layers.size();
  Layer layer;
  layer.name = u"Layer ";
  for (const char c : std::to_string(index + 1)) layer.name += c;
  // A new layer goes on top of its siblings, as it does in the real host.
  if (b.kind == Kind::sublayers) {
    layer.parent = b.index;
    document.layers.push_back(std::move(layer));
    auto& siblings = document.layers[b.index].sublayers;
    siblings.insert(siblings.begin(), index);
  } else {
    document.layers.push_back(std::move(layer));
    document.top_layers.insert(document.top_layers.begin(), index);
  }
  return object(Kind::layer, document, index);
}

std::size_t layer_of_collection(const Binding& b) {
  return b.kind == Kind::layer_text_frames ? b.index : first_layer(doc(b));
}

// A new frame lies above every other: first in the document's textFrames.
ScriptValue add_frame(Document& document, std::size_t layer, std::array<double, 4> bounds) {
  const std::size_t index = document.frames.size();
  TextFrame frame;
  frame.layer = layer;
  frame.visible_bounds = bounds;
  frame.story = document.stories.size();
  frame.uuid = new_frame_uuid(document);
  document.frames.push_back(std::move(frame));
  document.stories.push_back(Story{{index}});
  document.text_frames.insert(document.text_frames.begin(), index);
  return object(Kind::text_frame, document, index);
}

ScriptValue add_point_frame(ScriptWorld&, const Binding& b, std::span<const Incoming>) {
  return add_frame(doc(b), layer_of_collection(b), {});
}

ScriptValue add_point_text(ScriptWorld&, const Binding& b, std::span<const Incoming> args) {
  if (args.empty() || args[0].type != Incoming::Type::array || args[0].length != 2 ||
      !args[0].numbers_only) {
    fail("pointText takes an anchor: an array of two numbers");
  }
  const double x = args[0].numbers[0], y = args[0].numbers[1];
  return add_frame(doc(b), layer_of_collection(b), {x, y, x, y});
}

ScriptValue add_area_text(ScriptWorld& world, const Binding& b, std::span<const Incoming> args) {
  if (args.empty() || !args[0].object || args[0].object->kind != Kind::path_item) {
    fail("areaText takes a path item to hold the text");
  }
  return add_frame(doc(b), layer_of_collection(b), world.paths[args[0].object->index]);
}

ScriptValue add_rectangle(ScriptWorld& world, const Binding& b, std::span<const Incoming> args) {
  double numbers[4];
  for (std::size_t i = 0; i < 4; ++i) {
    if (i >= args.size() || args[i].type != Incoming::Type::number ||
        !std::isfinite(args[i].number)) {
      fail("rectangle takes top, left, width and height");
    }
    numbers[i] = args[i].number;
  }
  const double top = numbers[0], left = numbers[1];
  world.paths.push_back({left, top, left + numbers[2], top - numbers[3]});
  return object(Kind::path_item, doc(b), world.paths.size() - 1);
}

// A new group on the layer, above everything on it.
ScriptValue add_group(ScriptWorld&, const Binding& b, std::span<const Incoming>) {
  Group group;
  group.layer = b.index;
  doc(b).groups.push_back(std::move(group));
  return object(Kind::group, doc(b), doc(b).groups.size() - 1);
}

// move(relativeObject, insertionLocation): into a group or onto a layer.
// Where among its new siblings it lands does not matter to the stand-in.
ScriptValue move_frame(ScriptWorld&, const Binding& b, std::span<const Incoming> args) {
  if (args.size() != 2 || args[1].type != Incoming::Type::number || !args[0].object ||
      args[0].object->document != b.document ||
      (args[0].object->kind != Kind::group && args[0].object->kind != Kind::layer)) {
    fail("move takes a group or layer of the same document and an ElementPlacement");
  }
  TextFrame& moved = doc(b).frames[b.index];
  const Binding& target = *args[0].object;
  if (target.kind == Kind::group) {
    moved.group = target.index;
    moved.layer = doc(b).groups[target.index].layer;
  } else {
    moved.group.reset();
    moved.layer = target.index;
  }
  return Undefined{};
}

// --- threading ---------------------------------------------------------------

std::vector<std::size_t>& story_frames(Document& document, std::size_t frame) {
  return document.stories[document.frames[frame].story].frames;
}

ScriptValue neighbour(const Binding& b, int step) {
  const auto& frames = story_frames(doc(b), b.index);
  const auto at = std::find(frames.begin(), frames.end(), b.index) - frames.begin();
  const auto other = at + step;
  if (other < 0 || other >= static_cast<std::ptrdiff_t>(frames.size())) return nullptr;
  return object(Kind::text_frame, doc(b), frames[static_cast<std::size_t>(other)]);
}

// Threads `after` into the story of `before`, right behind it. The stand-in
// threads only a frame that stands alone; its text joins the story there.
void thread(Document& document, std::size_t before, std::size_t after) {
  if (before == after || story_frames(document, after).size() != 1) {
    fail("only a frame that is not threaded can be threaded here");
  }
  story_frames(document, after).clear();
  auto& frames = story_frames(document, before);
  frames.insert(std::find(frames.begin(), frames.end(), before) + 1, after);
  document.frames[after].story = document.frames[before].story;
}

std::size_t frame_argument(const Binding& b, const Incoming& value, std::string_view name) {
  if (!value.object || value.object->kind != Kind::text_frame ||
      value.object->document != b.document) {
    fail(std::string(name) + " takes a text frame of the same document");
  }
  return value.object->index;
}

// --- tables ------------------------------------------------------------------

ScriptValue read_length(ScriptWorld& w, const Binding& b) { return collection_length(w, b); }

ScriptValue read_type_name(ScriptWorld& w, const Binding& b) { return type_name(w, b); }

const Member kApplicationMembers[] = {
    {"documents",
     [](ScriptWorld&, const Binding&) -> ScriptValue {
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
       return object(Kind::path_items, doc(b), first_layer(doc(b)));
     },
     nullptr, Method::none},
    {"groupItems",
     [](ScriptWorld&, const Binding& b) -> ScriptValue {
       return object(Kind::group_items, doc(b), first_layer(doc(b)));
     },
     nullptr, Method::none},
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
       thread(doc(b), b.index, frame_argument(b, v, "nextFrame"));
     },
     Method::none},
    {"previousFrame", [](ScriptWorld&, const Binding& b) { return neighbour(b, -1); },
     [](ScriptWorld&, const Binding& b, const Incoming& v) {
       thread(doc(b), frame_argument(b, v, "previousFrame"), b.index);
     },
     Method::none},
};

const Member kCollectionMembers[] = {
    {"length", read_length, nullptr, Method::none},
    {"typename", read_type_name, nullptr, Method::none},
};

const Member kPathItemMembers[] = {
    {"typename", read_type_name, nullptr, Method::none},
};

std::span<const Member> members_of(Kind kind) {
  switch (kind) {
    case Kind::application:
      return kApplicationMembers;
    case Kind::document:
      return kDocumentMembers;
    case Kind::layer:
      return kLayerMembers;
    case Kind::text_frame:
      return kTextFrameMembers;
    case Kind::documents:
    case Kind::document_layers:
    case Kind::sublayers:
    case Kind::layer_text_frames:
    case Kind::path_items:
    case Kind::group_items:
      return kCollectionMembers;
    case Kind::path_item:
      return kPathItemMembers;
    default:
      return {};
  }
}

using MethodBody = ScriptValue (*)(ScriptWorld&, const Binding&, std::span<const Incoming>);

struct MakingMethod {
  Kind owner;
  std::string_view name;
  MethodBody body;
};

const MakingMethod kMethods[] = {
    {Kind::documents, "add", add_document},
    {Kind::document, "close", close_document},
    {Kind::document_layers, "add", add_layer},
    {Kind::sublayers, "add", add_layer},
    {Kind::text_frames, "add", add_point_frame},
    {Kind::text_frames, "pointText", add_point_text},
    {Kind::text_frames, "areaText", add_area_text},
    {Kind::layer_text_frames, "add", add_point_frame},
    {Kind::layer_text_frames, "pointText", add_point_text},
    {Kind::layer_text_frames, "areaText", add_area_text},
    {Kind::path_items, "rectangle", add_rectangle},
    {Kind::group_items, "add", add_group},
    {Kind::text_frame, "move", move_frame},
};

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

const Member* find_making_member(Kind kind, std::string_view name) {
  for (const Member& member : members_of(kind)) {
    if (member.name == name) return &member;
  }
  return nullptr;
}

std::optional<std::size_t> find_making_method(Kind kind, std::string_view name) {
  for (std::size_t i = 0; i < std::size(kMethods); ++i) {
    if (kMethods[i].owner == kind && kMethods[i].name == name) return i;
  }
  return std::nullopt;
}

ScriptValue run_making_method(std::size_t method, ScriptWorld& world, const Binding& binding,
                              std::span<const Incoming> args) {
  if (method >= std::size(kMethods) || kMethods[method].owner != binding.kind) {
    fail("this method belongs to another kind of object");
  }
  return kMethods[method].body(world, binding, args);
}

bool is_making_collection(Kind kind) {
  return kind == Kind::documents || kind == Kind::document_layers || kind == Kind::sublayers ||
         kind == Kind::layer_text_frames || kind == Kind::group_items;
}

ScriptValue making_element(ScriptWorld& world, const Binding& b, std::size_t index) {
  const auto length = static_cast<std::size_t>(collection_length(world, b));
  if (index >= length) {
    fail("No such element: " + std::string(b.kind == Kind::documents ? "documents" : "layers") +
         "[" + std::to_string(index) + "] (length " + std::to_string(length) + ")");
  }
  switch (b.kind) {
    case Kind::documents:
      return object(Kind::document, *world.app.documents()[index].document);
    case Kind::layer_text_frames:
      return object(Kind::text_frame, doc(b), frames_on_layer(doc(b), b.index)[index]);
    case Kind::group_items:
      return object(Kind::group, doc(b), groups_on_layer(doc(b), b.index)[index]);
    default:
      return object(Kind::layer, doc(b), layer_list(b)[index]);
  }
}

std::span<const Enumeration> enumerations() { return kEnumerations; }

}  // namespace standin
