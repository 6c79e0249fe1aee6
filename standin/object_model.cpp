/*
 * Defines what a script can read, write and call on each kind of object, and carries it out on the
 * documents. A script object is a Binding: a Kind, a document and an index whose meaning depends
 * on the Kind. find_member() turns a Kind and a name into a table entry, element() serves indexed
 * access to collections, and invoke() runs the methods that take no arguments. Bindings copy
 * nothing from the item, so a getter sees the document as it is at that moment. Refusals are
 * thrown through fail() before the document is changed.
 */
#include "object_model.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "character_styles.h"
#include "document_making.h"
#include "member_helpers.h"
#include "text_range.h"

namespace standin {
namespace {

// This and the two helpers below trust the Binding: the index is not checked, and it must come
// from one of the matching Kind, since the same number names a different item in each vector.
TextFrame& frame(const Binding& b) { return b.document->frames[b.index]; }
Layer& layer(const Binding& b) { return b.document->layers[b.index]; }
Group& group(const Binding& b) { return b.document->groups[b.index]; }
// The new value of a flag of an item standing in `group` on `layer` (the
// innermost around it of each), where Illustrator lets it be changed.
bool flag(const Binding& b, const Incoming& value, std::string_view name,
          std::optional<std::size_t> group, std::optional<std::size_t> layer) {
  // The type is checked first, so a wrong value is reported as such even where the item could not
  // be changed. The item's own state is not passed to flag_refusal(), only what surrounds it; a
  // locked frame can therefore be unlocked again.
  if (value.type != Incoming::Type::boolean) fail(std::string(name) + " takes true or false");
  if (const char* refusal = flag_refusal(doc(b), group, layer)) fail(refusal);
  return value.boolean;
}

bool frame_flag(const Binding& b, const Incoming& value, std::string_view name) {
  return flag(b, value, name, frame(b).group, frame(b).layer);
}

bool group_flag(const Binding& b, const Incoming& value, std::string_view name) {
  return flag(b, value, name, group(b).parent, group(b).layer);
}

bool layer_flag(const Binding& b, const Incoming& value, std::string_view name) {
  // A layer is judged by the layer around it. For a top layer that is empty, and no group is ever
  // passed, as layers do not stand in groups.
  return flag(b, value, name, std::nullopt, layer(b).parent);
}

// The group an item stands in, or else its layer.
Binding parent_of(Document& document, std::optional<std::size_t> group, std::size_t layer) {
  // The group wins because it is the inner of the two: a frame in a group has a layer as well, but
  // its parent is the group.
  return group ? object(Kind::group, document, *group) : object(Kind::layer, document, layer);
}

// --- the document's selection ----------------------------------------------

ScriptValue read_selection(ScriptWorld& world, const Binding& b) {
  Document& document = doc(b);
  if (const auto* text_selection = std::get_if<TextSelection>(&document.selection)) {
    // The selection is stored relative to its frame, while the range made here counts from the
    // start of the story. With 10 units in the frames before it, a selection from 2 to 5 becomes
    // 12 to 15.
    const std::size_t offset = offset_in_story(document, text_selection->frame);
    return new_range(world, document,
                     {text_selection->frame, true, offset + text_selection->start,
                      offset + text_selection->end});
  }
  if (const auto* other = std::get_if<ObjectSelection>(&document.selection)) {
    // Each read adds an entry, and the Binding's index points to it rather than to anything in the
    // document. type_name() reads it back, so entries must stay in place while a script may hold
    // such an object.
    world.other_type_names.push_back(other->type_name);
    return object(Kind::other_object, document, world.other_type_names.size() - 1);
  }
  return std::vector<double>{};  // nothing selected reads as an empty array
}

void write_selection(ScriptWorld&, const Binding& b, const Incoming& value) {
  // Null and an empty array both clear, which lets a script write back what it read when nothing
  // was selected. Any other value fails and leaves the selection alone.
  const bool clears = value.type == Incoming::Type::null ||
                      (value.type == Incoming::Type::array && value.length == 0);
  if (!clears) fail("selection can only be cleared here: assign null");
  doc(b).selection = NoSelection{};
}

// --- collections -------------------------------------------------------------

const std::vector<std::size_t>& layer_list(const Binding& b) {
  // For sublayers the index is that of the parent layer; for document_layers it is not used. Both
  // lists hold indexes into document.layers.
  return b.kind == Kind::document_layers ? doc(b).top_layers : doc(b).layers[b.index].sublayers;
}

// Works the length out anew on each read, so a script looping up to it sees items added meanwhile.
// The index of the Binding is a story for story_frames and a layer for the collections that belong
// to a layer.
std::size_t collection_length(ScriptWorld& world, const Binding& b) {
  switch (b.kind) {
    case Kind::text_frames:
      return doc(b).text_frames.size();
    case Kind::story_frames:
      return doc(b).stories[b.index].frames.size();
    case Kind::views:
      return 1;  // the stand-in shows each document in one window
    case Kind::documents:
      return world.app.documents().size();
    case Kind::document_layers:
    case Kind::sublayers:
      return layer_list(b).size();
    case Kind::layer_text_frames:
      return frames_on_layer(doc(b), b.index).size();
    case Kind::group_items:
      return groups_on_layer(doc(b), b.index).size();
    case Kind::characters:
      return character_count(world, b);
    case Kind::character_styles:
    case Kind::range_character_styles:
      return style_count(world, b);
    default:
      return 0;  // pathItems: the rectangles made are not listed
  }
}

// The entry at `index` of a collection's list.
std::size_t listed(const std::vector<std::size_t>& list, std::string_view collection,
                   std::size_t index) {
  // Valid indexes run from 0 to size - 1; an empty list refuses them all. The entry is returned by
  // value, so callers may pass a list that exists only for the call, as element() does with
  // frames_on_layer().
  if (index >= list.size()) no_such_element(collection, index, list.size());
  return list[index];
}

// --- member tables -----------------------------------------------------------

ScriptValue text_of(const std::u16string& value) { return value; }

// The entries here give a name, a getter, a setter and a Method. Where the getter is null the
// entry is something to call: a Method run by invoke(), or a function in .call when arguments or a
// result are needed.
const Member kApplicationMembers[] = {
    {"activeDocument",
     [](ScriptWorld& w, const Binding&) -> ScriptValue {
       Document* active = w.app.active();
       // Reading activeDocument with nothing open is an error for the script, not null, so scripts
       // have to test documents.length first.
       if (!active) fail("There is no document open");
       return object(Kind::document, *active);
     },
     nullptr, Method::none},
    {"redraw", nullptr, nullptr, Method::redraw},
    {"undo", nullptr, nullptr, Method::undo},
    {"typename", read_type_name, nullptr, Method::none},
    {"version", [](ScriptWorld& w, const Binding&) { return text_of(w.app.version); }, nullptr,
     Method::none},
};

const Member kDocumentMembers[] = {
    {"name", [](ScriptWorld&, const Binding& b) { return text_of(doc(b).name); }, nullptr,
     Method::none},
    {"fullName", [](ScriptWorld&, const Binding& b) { return text_of(doc(b).full_name); }, nullptr,
     Method::none},
    {"path",
     [](ScriptWorld&, const Binding& b) -> ScriptValue {
       // The three states reach the script as undefined, null and a value. Only the last goes on
       // below, where a reading decides between a File object and plain text.
       switch (doc(b).path_kind) {
         case PathKind::absent:
           return Undefined{};
         case PathKind::null:
           return nullptr;
         case PathKind::text:
           break;
       }
       if (doc(b).readings.path_is_file) return object(Kind::file, doc(b));
       return doc(b).path;
     },
     nullptr, Method::none},
    {"textFrames",
     [](ScriptWorld&, const Binding& b) -> ScriptValue {
       return object(Kind::text_frames, doc(b));
     },
     nullptr, Method::none},
    {"selection", read_selection, write_selection, Method::none},
    {"views",
     [](ScriptWorld&, const Binding& b) -> ScriptValue { return object(Kind::views, doc(b)); },
     nullptr, Method::none},
    {"activate", nullptr, nullptr, Method::activate},
    {"typename", read_type_name, nullptr, Method::none},
};

// Shared by all collections; collection_length() tells them apart by Kind. Whether items can be
// fetched by index is decided separately, in is_collection() and element().
const Member kCollectionMembers[] = {
    {"length",
     [](ScriptWorld& w, const Binding& b) -> ScriptValue {
       return static_cast<double>(collection_length(w, b));
     },
     nullptr, Method::none},
    {"typename", read_type_name, nullptr, Method::none},
};

const Member kTextFrameMembers[] = {
    {"name", [](ScriptWorld&, const Binding& b) { return text_of(frame(b).name); },
     [](ScriptWorld&, const Binding& b, const Incoming& v) { frame(b).name = text(v, "name"); },
     Method::none},
    {"contents", [](ScriptWorld&, const Binding& b) { return text_of(frame(b).contents); },
     [](ScriptWorld&, const Binding& b, const Incoming& v) {
       // Type first, then permission, then the change: a value that is no text or a frame that
       // refuses leaves the old contents in place.
       const std::u16string contents = text(v, "contents");
       check_editable(doc(b), b.index);
       // The range from 0 to the current length covers the whole text: for "abc" it is 0 to 3. The
       // length must be that of the old contents, not of the new.
       replace_frame_text(doc(b), b.index, 0, frame(b).contents.size(), contents);
     },
     Method::none},
    {"hidden", [](ScriptWorld&, const Binding& b) -> ScriptValue { return frame(b).hidden; },
     [](ScriptWorld&, const Binding& b, const Incoming& v) {
       // frame_flag() throws when the change is refused, and then the assignment does not take
       // place.
       frame(b).hidden = frame_flag(b, v, "hidden");
     },
     Method::none},
    {"locked", [](ScriptWorld&, const Binding& b) -> ScriptValue { return frame(b).locked; },
     [](ScriptWorld&, const Binding& b, const Incoming& v) {
       frame(b).locked = frame_flag(b, v, "locked");
     },
     Method::none},
    {"layer",
     [](ScriptWorld&, const Binding& b) -> ScriptValue {
       return object(Kind::layer, doc(b), frame(b).layer);
     },
     nullptr, Method::none},
    {"textRange",
     [](ScriptWorld& w, const Binding& b) -> ScriptValue {
       // Covers the frame from 0 to its length at the time of reading, counted within the frame
       // and not from the story as read_selection() does. The reading passed last tells
       // new_range() how this document wants its ranges to count.
       return new_range(
           w, doc(b),
           {b.index, false, 0, frame(b).contents.size(), doc(b).readings.ranges_count_from_story});
     },
     nullptr, Method::none},
    {"parent",
     [](ScriptWorld&, const Binding& b) -> ScriptValue {
       return parent_of(doc(b), frame(b).group, frame(b).layer);
     },
     nullptr, Method::none},
    {"uuid",
     [](ScriptWorld&, const Binding& b) -> ScriptValue {
       // Without this reading the property looks to a script as if it did not exist, although each
       // frame made by add_frame() has a uuid.
       if (!doc(b).readings.frames_have_uuid) return Undefined{};
       return text_of(frame(b).uuid);
     },
     nullptr, Method::none},
    {"visibleBounds",
     [](ScriptWorld&, const Binding& b) -> ScriptValue {
       const auto& bounds = frame(b).visible_bounds;
       // A new array on each read: changing its numbers in a script does not move the frame, and
       // there is no setter.
       return std::vector<double>(bounds.begin(), bounds.end());
     },
     nullptr, Method::none},
    {"typename", read_type_name, nullptr, Method::none},
};

const Member kLayerMembers[] = {
    {"name",
     [](ScriptWorld&, const Binding& b) {
       // Only reading is refused. The setter does not look at the mark, and writing a name does
       // not lift it.
       if (!layer(b).name_readable) fail("The layer's name cannot be read");
       return text_of(layer(b).name);
     },
     [](ScriptWorld&, const Binding& b, const Incoming& v) { layer(b).name = text(v, "name"); },
     Method::none},
    {"visible", [](ScriptWorld&, const Binding& b) -> ScriptValue { return layer(b).visible; },
     [](ScriptWorld&, const Binding& b, const Incoming& v) {
       layer(b).visible = layer_flag(b, v, "visible");
     },
     Method::none},
    {"locked", [](ScriptWorld&, const Binding& b) -> ScriptValue { return layer(b).locked; },
     [](ScriptWorld&, const Binding& b, const Incoming& v) {
       layer(b).locked = layer_flag(b, v, "locked");
     },
     Method::none},
    {"parent",
     [](ScriptWorld&, const Binding& b) -> ScriptValue {
       const auto parent = layer(b).parent;
       // Climbs one level at a time, so a script that follows parent from a nested layer passes
       // every layer around it and ends at the document.
       return parent ? object(Kind::layer, doc(b), *parent) : object(Kind::document, doc(b));
     },
     nullptr, Method::none},
    {"typename", read_type_name, nullptr, Method::none},
};

const Member kGroupMembers[] = {
    {"name", [](ScriptWorld&, const Binding& b) { return text_of(group(b).name); },
     [](ScriptWorld&, const Binding& b, const Incoming& v) { group(b).name = text(v, "name"); },
     Method::none},
    {"hidden", [](ScriptWorld&, const Binding& b) -> ScriptValue { return group(b).hidden; },
     [](ScriptWorld&, const Binding& b, const Incoming& v) {
       // Judged by the group and layer around this group, like the flags of a frame; its own
       // locked flag does not keep it from being changed.
       group(b).hidden = group_flag(b, v, "hidden");
     },
     Method::none},
    {"locked", [](ScriptWorld&, const Binding& b) -> ScriptValue { return group(b).locked; },
     [](ScriptWorld&, const Binding& b, const Incoming& v) {
       group(b).locked = group_flag(b, v, "locked");
     },
     Method::none},
    {"clipped", [](ScriptWorld&, const Binding& b) -> ScriptValue { return group(b).clipped; },
     nullptr, Method::none},
    {"layer",
     [](ScriptWorld&, const Binding& b) -> ScriptValue {
       return object(Kind::layer, doc(b), group(b).layer);
     },
     nullptr, Method::none},
    {"parent",
     [](ScriptWorld&, const Binding& b) -> ScriptValue {
       return parent_of(doc(b), group(b).parent, group(b).layer);
     },
     nullptr, Method::none},
    {"typename", read_type_name, nullptr, Method::none},
};

const Member kStoryMembers[] = {
    {"textFrames",
     [](ScriptWorld&, const Binding& b) -> ScriptValue {
       // The story's index is carried over, so the collection lists the frames in threading order,
       // where the document's textFrames follow the stacking order.
       return object(Kind::story_frames, doc(b), b.index);
     },
     nullptr, Method::none},
    {"typename", read_type_name, nullptr, Method::none},
};

const Member kViewMembers[] = {
    {"centerPoint",
     [](ScriptWorld&, const Binding& b) -> ScriptValue {
       // A document has one view, so the Binding needs no index and the point is read straight
       // from the document.
       const auto& point = doc(b).view.center_point;
       return std::vector<double>(point.begin(), point.end());
     },
     [](ScriptWorld&, const Binding& b, const Incoming& v) {
       // The length is tested before the numbers are read. NaN and infinity are refused too, and
       // the old centre stays when the value is not accepted.
       if (v.type != Incoming::Type::array || v.length != 2 || !v.numbers_only ||
           !std::isfinite(v.numbers[0]) || !std::isfinite(v.numbers[1])) {
         fail("centerPoint takes an array of two numbers");
       }
       doc(b).view.center_point = {v.numbers[0], v.numbers[1]};
     },
     Method::none},
    {"typename", read_type_name, nullptr, Method::none},
};

// A File's text form is its path: the folder, empty for an unsaved document.
ScriptValue path_text(ScriptWorld&, const Binding& b, std::span<const Incoming>) {
  // Gives the same text as fsName, so a script may join a File with a string or ask for the
  // property and get the same path.
  return doc(b).path;
}

const Member kFileMembers[] = {
    {"fsName", [](ScriptWorld&, const Binding& b) { return text_of(doc(b).path); }, nullptr,
     Method::none},
    {.name = "toString", .call = path_text},
};

// For objects that offer no more here than their type: a path item serves as the argument of
// areaText, and an other_object stands for a selection that is not text.
const Member kTypeNameOnly[] = {
    {"typename", read_type_name, nullptr, Method::none},
};

// The members that make documents have tables of their own
// (document_making.h).
const MemberTable kTables[] = {
    {Kind::application, kApplicationMembers},
    {Kind::document, kDocumentMembers},
    {Kind::text_frames, kCollectionMembers},
    {Kind::story_frames, kCollectionMembers},
    {Kind::views, kCollectionMembers},
    {Kind::documents, kCollectionMembers},
    {Kind::document_layers, kCollectionMembers},
    {Kind::sublayers, kCollectionMembers},
    {Kind::layer_text_frames, kCollectionMembers},
    {Kind::path_items, kCollectionMembers},
    {Kind::group_items, kCollectionMembers},
    {Kind::characters, kCollectionMembers},
    {Kind::character_styles, kCollectionMembers},
    {Kind::range_character_styles, kCollectionMembers},
    {Kind::text_frame, kTextFrameMembers},
    {Kind::layer, kLayerMembers},
    {Kind::group, kGroupMembers},
    {Kind::story, kStoryMembers},
    {Kind::view, kViewMembers},
    {Kind::other_object, kTypeNameOnly},
    {Kind::file, kFileMembers},
    {Kind::path_item, kTypeNameOnly},
};

}  // namespace

// The first match wins, in the order of the list below, and null means that the Kind has no such
// member. Names must match exactly, case included.
const Member* find_member(Kind kind, std::string_view name) {
  for (const std::span<const MemberTable> tables :
       {std::span<const MemberTable>(kTables), text_range_members(), character_style_members(),
        making_members()}) {
    for (const MemberTable& table : tables) {
      // A Kind may have tables in several lists, as document does here and in document_making.cpp,
      // so the search goes on after a table without the name.
      if (table.kind != kind) continue;
      for (const Member& member : table.members) {
        if (member.name == name) return &member;
      }
    }
  }
  return nullptr;
}

// pathItems lists none of its items here: scripts only make rectangles with it.
bool is_collection(Kind kind) {
  // A new collection needs its Kind here and also in element(), collection_length(), type_name()
  // and kTables; those fall back to a default or a shared ending instead of failing to build.
  switch (kind) {
    case Kind::text_frames:
    case Kind::story_frames:
    case Kind::views:
    case Kind::documents:
    case Kind::document_layers:
    case Kind::sublayers:
    case Kind::layer_text_frames:
    case Kind::group_items:
    case Kind::characters:
    case Kind::character_styles:
    case Kind::range_character_styles:
      return true;
    default:
      return false;
  }
}

// Turns collection[index] into the item. Indexes from 0 up to the length are valid, and beyond
// that the script gets an error with the index and the length instead of undefined.
ScriptValue element(ScriptWorld& world, const Binding& b, std::size_t index) {
  switch (b.kind) {
    case Kind::text_frames:
      return object(Kind::text_frame, doc(b), listed(doc(b).text_frames, "textFrames", index));
    case Kind::story_frames:
      // Goes through the story's own list, so textFrames[1] of a story is its second threaded
      // frame, wherever that lies in the stack.
      return object(Kind::text_frame, doc(b),
                    listed(doc(b).stories[b.index].frames, "textFrames", index));
    case Kind::views:
      // The index is judged before readability: views[1] is reported as missing even where
      // views[0] cannot be read.
      if (index >= 1) no_such_element("views", index, 1);
      if (!doc(b).view.readable) fail("The view cannot be read");
      return object(Kind::view, doc(b));
    case Kind::documents: {
      // The Binding points to the document itself and not to its place in the list, so it still
      // names the same document if the order changes.
      const std::vector<OpenDocument>& open = world.app.documents();
      if (index >= open.size()) no_such_element("documents", index, open.size());
      return object(Kind::document, *open[index].document);
    }
    case Kind::document_layers:
    case Kind::sublayers:
      return object(Kind::layer, doc(b), listed(layer_list(b), "layers", index));
    case Kind::layer_text_frames:
      return object(Kind::text_frame, doc(b),
                    listed(frames_on_layer(doc(b), b.index), "textFrames", index));
    case Kind::group_items:
      return object(Kind::group, doc(b),
                    listed(groups_on_layer(doc(b), b.index), "groupItems", index));
    case Kind::characters:
      // The count comes first so that character_at() is asked only for a character that exists.
      if (const std::size_t count = character_count(world, b); index >= count) {
        no_such_element("characters", index, count);
      }
      return character_at(world, b, index);
    case Kind::character_styles:
    case Kind::range_character_styles:
      return style_at(world, b, index);
    default:
      return Undefined{};  // not a collection
  }
}

// Runs the methods that the tables mark with a Method. The Binding must be of the Kind that
// owner_of() names, because activate and select use its document.
void invoke(ScriptWorld& world, Method method, const Binding& binding) {
  switch (method) {
    case Method::redraw:
      ++world.app.redraws;
      break;
    case Method::activate:
      // Counts every call, also when the document is in front already.
      ++doc(binding).activations;
      world.app.bring_to_front(binding.document);
      break;
    case Method::select:
      select_text(world, binding);
      break;
    case Method::undo:
      // Undo belongs to the application and so works on the active document, whatever the Binding;
      // with none open it does nothing.
      if (Document* active = world.app.active()) undo(*active);
      break;
    case Method::none:
      break;
  }
}

// Redraw and undo fall to the default, as does Method::none. A new method of any other object
// needs a case, or it would be taken for one of the application.
Kind owner_of(Method method) {
  switch (method) {
    case Method::activate:
      return Kind::document;
    case Method::select:
      return Kind::text_range;
    default:
      return Kind::application;
  }
}

bool takes_any_write(const Binding& binding) {
  // The Kind is tested first, so the document is looked at only for a text range, which has one.
  return binding.kind == Kind::text_range && !binding.document->readings.ranges_have_start_end;
}

bool keeps_identity(const Binding& binding) {
  // The application and its documents collection stand for no document.
  if (binding.kind == Kind::application || binding.kind == Kind::documents) return true;
  // For the other kinds the document's reading decides, with three exceptions that get no lasting
  // identity. One of them is other_object, whose index is new on each read of the selection, so
  // two reads would not match anyway.
  return binding.document->readings.same_wrapper && binding.kind != Kind::text_range &&
         binding.kind != Kind::other_object && binding.kind != Kind::file;
}

// Several kinds share a name, since a script cannot see where a collection came from: the
// textFrames of a document, a story and a layer all read as TextFrames.
std::u16string type_name(const ScriptWorld& world, const Binding& binding) {
  switch (binding.kind) {
    case Kind::application:
      return u"Application";
    case Kind::document:
      return u"Document";
    case Kind::text_frames:
    case Kind::story_frames:
      return u"TextFrames";
    case Kind::text_frame:
      return u"TextFrame";
    case Kind::layer:
      return u"Layer";
    case Kind::group:
      return u"GroupItem";
    case Kind::story:
      return u"Story";
    case Kind::views:
      return u"Views";
    case Kind::view:
      return u"View";
    case Kind::text_range:
      return u"TextRange";
    case Kind::documents:
      return u"Documents";
    case Kind::document_layers:
    case Kind::sublayers:
      return u"Layers";
    case Kind::layer_text_frames:
      return u"TextFrames";
    case Kind::path_items:
      return u"PathItems";
    case Kind::path_item:
      return u"PathItem";
    case Kind::group_items:
      return u"GroupItems";
    case Kind::file:
      return u"File";
    case Kind::characters:
      return u"Characters";
    case Kind::character_styles:
    case Kind::range_character_styles:
      return u"CharacterStyles";
    case Kind::character_style:
      return u"CharacterStyle";
    case Kind::other_object:
      break;
  }
  // Reached by other_object, whose name read_selection() stored under this index. A Kind left out
  // of the switch would land here as well and use its index on a list it does not belong to.
  return world.other_type_names[binding.index];
}

}  // namespace standin
